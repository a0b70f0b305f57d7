#pragma once

#include "ZTestApplication.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

// The test application of the editor tests: the reference undo stack of
// ZTestApplication, plus a log that names each pushed command by kind, id,
// property and value, so a drag reads as
//   "Begin SegmentEditor_P2", "Push ZMPropertyCommand -1 p2 (10,20)", "End SegmentEditor_P2".
class ZEditorTestApplication : public ZTestApplication
{
public:
    ZEditorTestApplication(int &argc, char **argv);
    ~ZEditorTestApplication() override;

    static ZEditorTestApplication *instance();

    void Push(QUndoCommand *command) override;
    void BeginMacro(const QString &name) override;
    void EndMacro(const QString &name) override;

    QStringList editorLog() const { return m_log; }
    // Empties both logs and the undo stack.
    void resetAll();

    // "ZMPropertyCommand -1 p2 (10,20)" and the like.
    static QString describe(const QUndoCommand *command);
    static QString format(const QVariant &value);

private:
    QStringList m_log;
};

#define ZS_EDITOR_TEST_MAIN(TestObject)                         \
    int main(int argc, char *argv[])                            \
    {                                                           \
        ZEditorTestApplication app(argc, argv);                 \
        TestObject tc;                                          \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&tc, argc, argv);                   \
    }
