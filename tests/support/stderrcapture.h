#pragma once

// This process's standard error, sent to a file for as long as the object lives, for the
// tests of what the program reports there.

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <cstdio>

namespace velmora::test {

class StderrCapture {
public:
    StderrCapture()
    {
        QVERIFY(m_file.open());
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        QVERIFY(m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) >= 0);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // What was written so far; the capture ends here.
    [[nodiscard]] QByteArray text()
    {
        restore();
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace velmora::test
