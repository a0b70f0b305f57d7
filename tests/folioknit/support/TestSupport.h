#pragma once

// Small helpers shared by the merger's tests.

#include <ReportException.h>

#include <QtTest/QTest>

#include <cstdlib>
#include <optional>
#include <string>

namespace fktest {

template<typename F>
std::optional<folioknit::ReportException> catchReport(F &&f)
{
    try {
        f();
    } catch (const folioknit::ReportException &e) {
        return e;
    }
    return std::nullopt;
}

// Sets (or, with nullptr, unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Takes the right to create files in a folder for one scope: the folder's
// mode becomes 0555 and, since the superuser ignores modes, a superuser
// process works as the unprivileged user "nobody" meanwhile (only the
// effective user changes; it is given back at the end). effective() says
// whether the folder really refuses new files.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool effective() const;

private:
    std::string m_folder;
    std::string m_parent;
    unsigned m_parentMode = 0;
    bool m_switchedUser = false;
};

// The probe helper program built beside the tests, and the test data folder.
std::string probeProgram();
std::string dataFolder();

} // namespace fktest

// Runs the statement and checks that it throws ReportException with the code
// and the exact message.
#define FK_EXPECT_ERROR(statement, expectedCode, expectedMessage)                                          \
    do {                                                                                                   \
        const auto fkError_ = fktest::catchReport([&] { statement; });                                     \
        QVERIFY2(fkError_.has_value(), "no ReportException was thrown");                                   \
        QCOMPARE(QString::fromUtf8(folioknit::to_string(fkError_->code()).data()),                         \
                 QString::fromUtf8(folioknit::to_string(expectedCode).data()));                            \
        QCOMPARE(QString::fromUtf8(fkError_->what()), QString::fromStdString(std::string(expectedMessage))); \
    } while (false)

// The same, checking only the code and that the message contains a text.
#define FK_EXPECT_ERROR_CONTAINS(statement, expectedCode, expectedPart)                                    \
    do {                                                                                                   \
        const auto fkError_ = fktest::catchReport([&] { statement; });                                     \
        QVERIFY2(fkError_.has_value(), "no ReportException was thrown");                                   \
        QCOMPARE(QString::fromUtf8(folioknit::to_string(fkError_->code()).data()),                         \
                 QString::fromUtf8(folioknit::to_string(expectedCode).data()));                            \
        QVERIFY2(QString::fromUtf8(fkError_->what()).contains(QString::fromStdString(std::string(expectedPart))), \
                 fkError_->what());                                                                        \
    } while (false)
