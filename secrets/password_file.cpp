// SPDX-License-Identifier: GPL-3.0-or-later
#include "secrets/password_file.h"

#include <cstdlib>

#include "secrets/secret_file.h"

namespace quorrel {

std::string PasswordProblem(const std::string& password) {
    // libmosquitto would take an empty password for none, cut one at a zero byte, and refuse
    // a longer one only by a return value: each would log in with another password than the
    // file's, or with none.
    if (password.empty())
        return "is empty";
    if (password.find('\0') != std::string::npos)
        return "holds a zero byte";
    if (password.size() > kLongestPassword)
        return "is longer than the " + std::to_string(kLongestPassword) + " bytes MQTT carries";
    return {};
}

std::string PasswordFromFileText(const std::string& text, std::string& password) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password.clear();
    std::string problem = PasswordProblem(line);
    if (problem.empty())
        password = std::move(line);
    return problem;
}

std::string ReadPasswordFile(const std::string& path, std::string& password) {
    password.clear();
    std::string contents;
    std::string problem = ReadSecretFile(path, "the password file", contents);
    if (!problem.empty())
        return problem;
    problem = PasswordFromFileText(contents, password);
    return problem.empty() ? std::string() : "the password in " + path + " " + problem;
}

std::string ReadBrokerPassword(const std::string& passwordFile, std::string& password) {
    if (!passwordFile.empty())
        return ReadPasswordFile(passwordFile, password);
    password.clear();
    const char* variable = std::getenv(kPasswordVariable);
    if (!variable || *variable == '\0')
        return {};
    std::string problem = PasswordProblem(variable);
    if (!problem.empty())
        return std::string("the password in ") + kPasswordVariable + " " + problem;
    password = variable;
    return {};
}

}  // namespace quorrel
