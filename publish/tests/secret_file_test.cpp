// SPDX-License-Identifier: GPL-3.0-or-later
// The password file as --mqtt-password-file reads it: real files with real modes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "publish/broker_url.h"
#include "publish/publish_options.h"
#include "secrets/password_file.h"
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

// The first line is the password, and only what a broker can take as the file's password is
// taken: an empty line, a zero byte or more than MQTT carries would otherwise log in with
// another password, or none. No message ever holds the password.
TEST(SecretFile, ThePasswordIsTheFirstLineAsABrokerTakesIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string longest(kLongestPassword, 'p');
    struct Case {
        const char* what;
        std::string text;
        std::string password;  // empty: refused
        const char* problem;
    } cases[] = {
        {"one line", "pass phrase\n", "pass phrase", ""},
        {"no line end", "pass phrase", "pass phrase", ""},
        {"the longest", longest + "\n", longest, ""},
        {"an empty first line", "\npass phrase\n", "", " is empty"},
        {"an empty file", "", "", " is empty"},
        {"a zero byte", std::string("pass\0phrase\n", 12), "", " holds a zero byte"},
        {"too long", longest + "q", "", " is longer than the 65535 bytes MQTT carries"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile(folder, "password", c.text, 0600);
        std::string password = "left over";
        const std::string problem = FinishWithPasswordFile(path, password);
        EXPECT_EQ(password, c.password) << c.what;
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.what;
            continue;
        }
        EXPECT_EQ(problem, "the password in " + path + c.problem) << c.what;
        EXPECT_EQ(problem.find("phrase"), std::string::npos) << c.what;
    }
}

TEST(SecretFile, AFileLongerThanAnySecretIsRefusedWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = WriteFile(
        folder, "image.png", "pass phrase\n" + std::string(kLongestSecretFile, 'x'), 0600);
    std::string password;
    EXPECT_EQ(FinishWithPasswordFile(path, password),
              "the password file " + path + " is longer than 1024 KiB: is it the right file?");
    EXPECT_EQ(password, "");
}

TEST(SecretFile, ThePasswordFromTheEnvironmentIsCheckedToo) {
    PublishOptions options;
    ASSERT_EQ(ParseBrokerUrl("mqtt://127.0.0.1", options.broker), "");
    ::setenv(kPasswordVariable, std::string(kLongestPassword + 1, 'p').c_str(), 1);
    EXPECT_EQ(CheckPublishOptions(options),
              "the password in QUORREL_MQTT_PASSWORD is longer than the 65535 bytes MQTT carries");
    ::setenv(kPasswordVariable, "", 1);
    EXPECT_EQ(CheckPublishOptions(options), "") << "set empty: no password";
    EXPECT_EQ(options.password, "");
    ::unsetenv(kPasswordVariable);
}

}  // namespace
}  // namespace quorrel
