// SPDX-License-Identifier: GPL-3.0-or-later
// The password file as --mqtt-password-file reads it: real files with real modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "publish/broker_url.h"
#include "publish/publish_options.h"
#include "secrets/secret_file.h"

namespace quorrel {
namespace {

std::string WriteFile(const QTemporaryDir& folder, const std::string& name, const std::string& text,
                      mode_t mode) {
    const std::string path = folder.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
}

// Checks the options of `--mqtt mqtt://127.0.0.1 --mqtt-password-file path`, as both
// programs do once their command lines are read.
std::string FinishWithPasswordFile(const std::string& path, std::string& password) {
    PublishOptions options;
    EXPECT_EQ(ParseBrokerUrl("mqtt://127.0.0.1", options.broker), "");
    options.passwordFile = path;
    std::string problem = CheckPublishOptions(options);
    password = options.password;
    return problem;
}

TEST(SecretFile, OnlyAFileItsOwnerAloneCanReachIsRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        mode_t mode;
        const char* shown;  // empty: accepted
    };
    // 0400 is how systemd hands a credential to a service.
    const Case cases[] = {
        {0600, ""}, {0400, ""}, {0640, "0640"}, {0644, "0644"}, {0604, "0604"}, {0620, "0620"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile(folder, "password", "pass phrase\r\nnot this\n", c.mode);
        std::string password = "left over";
        const std::string problem = FinishWithPasswordFile(path, password);
        if (*c.shown == '\0') {
            EXPECT_EQ(problem, "") << std::oct << c.mode;
            EXPECT_EQ(password, "pass phrase") << std::oct << c.mode;
        } else {
            EXPECT_EQ(problem, "the password file " + path + " is open to other users (mode " +
                                   c.shown + "); make it private with: chmod 600 " + path);
            EXPECT_EQ(password, "") << "nothing read from a file that was refused";
        }
    }
}

TEST(SecretFile, TheFixCanBePastedAndAMissingFileIsNamed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = WriteFile(folder, "it's mine", "key", 0644);
    std::string contents;
    EXPECT_EQ(ReadSecretFile(path, "the keys file", contents),
              "the keys file " + path +
                  " is open to other users (mode 0644); make it private with: chmod 600 '" +
                  folder.path().toStdString() + "/it'\\''s mine'");
    const std::string missing = folder.path().toStdString() + "/missing";
    EXPECT_EQ(ReadSecretFile(missing, "the keys file", contents),
              "cannot read the keys file " + missing);
    EXPECT_EQ(ReadSecretFile(folder.path().toStdString(), "the keys file", contents),
              "cannot read the keys file " + folder.path().toStdString());
}

}  // namespace
}  // namespace quorrel
