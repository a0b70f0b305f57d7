/*
 * Qt Test cases for an undo stack wrapper that has to withstand being called again while one of
 * its commands is executing, and that leaves no step behind for an empty macro. The commands act
 * on plain counters: one shows which redo and undo calls ran, another how many command objects
 * still exist, and hooks inside the commands call back into the wrapper. Commands are pushed
 * through the wrapper, but undone and redone directly on the QUndoStack it exposes, so re-entry
 * must be noticed on that route as well.
 */
#include <ZApplicationUndoStack.h>

#include <QtGui/QUndoStack>
#include <QtTest/QTest>

#include <functional>

namespace {

// A command that adds to a counter and can run a hook from inside its redo
// or undo, the way a measurement signal reaches the items while a command
// runs.
class CounterCommand : public QUndoCommand
{
public:
    // The counters stay the caller's; a null alive pointer switches off the count of living
    // objects.
    CounterCommand(int *value, int step, int *alive = nullptr, const QString &text = QString())
        : QUndoCommand(text), m_value(value), m_step(step), m_alive(alive)
    {
        if (m_alive)
            ++*m_alive;
    }
    ~CounterCommand() override
    {
        if (m_alive)
            --*m_alive;
    }
    // The step is applied before the hook runs, so code called from the hook already sees the new
    // value.
    void redo() override
    {
        *m_value += m_step;
        if (onRedo)
            onRedo();
    }
    void undo() override
    {
        *m_value -= m_step;
        if (onUndo)
            onUndo();
    }

    // The hooks can be changed after a push, because the tests keep a raw pointer to the command
    // the stack owns.
    std::function<void()> onRedo;
    std::function<void()> onUndo;

private:
    int *m_value;
    int m_step;
    int *m_alive;
};

class MergingCommand : public CounterCommand
{
public:
    using CounterCommand::CounterCommand;
    // QUndoStack attempts a merge only between equal ids other than -1. CounterCommand keeps the
    // default -1 and so never merges.
    int id() const override { return 7; }
    bool mergeWith(const QUndoCommand *other) override
    {
        return other->id() == id();
    }
};

} // namespace

class tst_ZApplicationUndoStack : public QObject
{
    Q_OBJECT

private slots:
    void pushRunsRedoAndUndoRestores();
    void reentrantUseIsDropped_data();
    void reentrantUseIsDropped();
    void reentrantMacroEndsStayPaired();
    void macros_data();
    void macros();
    void mergingPassesThrough();
    void innerCommand();
};

void tst_ZApplicationUndoStack::pushRunsRedoAndUndoRestores()
{
    ZApplicationUndoStack undo;
    int value = 0;
    undo.push(new CounterCommand(&value, 3, nullptr, "three"));
    // A null command is ignored: the value stays 3 and the count 1.
    undo.push(nullptr);
    QCOMPARE(value, 3);
    QCOMPARE(undo.stack()->count(), 1);
    QCOMPARE(undo.stack()->text(0), QStringLiteral("three"));
    undo.stack()->undo();
    QCOMPARE(value, 0);
    undo.stack()->redo();
    QCOMPARE(value, 3);
}

// Whichever way the stack is re-entered (from a push's redo, from undo, from
// redo), the late command is deleted unexecuted and the stack stays as it was.
void tst_ZApplicationUndoStack::reentrantUseIsDropped_data()
{
    QTest::addColumn<QString>("phase");
    QTest::newRow("push") << "push";
    QTest::newRow("undo") << "undo";
    QTest::newRow("redo") << "redo";
    QTest::newRow("undo by index, as a view does") << "setIndex";
}

void tst_ZApplicationUndoStack::reentrantUseIsDropped()
{
    QFETCH(QString, phase);
    ZApplicationUndoStack undo;
    int value = 0;
    int alive = 0;
    auto *cmd = new CounterCommand(&value, 1, &alive);
    int lateRuns = 0;
    // Tries a complete macro with a command in it while another command is executing. If the late
    // command ran, lateRuns would rise; if it were dropped without being deleted, alive would stay
    // at 2.
    auto reenter = [&] {
        QVERIFY(undo.isExecuting());
        undo.beginMacro("late");
        auto *late = new CounterCommand(&lateRuns, 1, &alive);
        undo.push(late);
        undo.endMacro("late");
    };
    if (phase == "push")
        cmd->onRedo = reenter;
    undo.push(cmd);
    if (phase == "undo" || phase == "setIndex") {
        cmd->onUndo = reenter;
        if (phase == "undo")
            undo.stack()->undo();
        else
            undo.stack()->setIndex(0);
    } else if (phase == "redo") {
        // This first undo runs without a hook, so re-entry happens in the redo alone.
        undo.stack()->undo();
        cmd->onRedo = reenter;
        undo.stack()->redo();
    }
    QCOMPARE(lateRuns, 0);
    QCOMPARE(alive, 1); // only the command on the stack is left
    QCOMPARE(undo.stack()->count(), 1);
    QCOMPARE(undo.macroDepth(), 0);
    QVERIFY(!undo.isExecuting());
    // An undo phase takes the single step back to 0; the push phase ends at 1, and the redo phase
    // goes 1, 0, 1.
    QCOMPARE(value, phase == "undo" || phase == "setIndex" ? 0 : 1);

    // The stack still works as before.
    cmd->onRedo = nullptr;
    cmd->onUndo = nullptr;
    // Undoes the command after the push and redo phases and changes nothing after the others,
    // where the index is already 0. The next push then discards the undone command, which leaves
    // one command alive and a value of 10.
    undo.stack()->setIndex(0);
    undo.push(new CounterCommand(&value, 10, &alive));
    QCOMPARE(value, 10);
    QCOMPARE(undo.stack()->count(), 1);
    QCOMPARE(alive, 1);
}

// A macro open before the push, closed from inside the push's redo, still
// closes after the push, around that command.
void tst_ZApplicationUndoStack::reentrantMacroEndsStayPaired()
{
    ZApplicationUndoStack undo;
    int value = 0;
    undo.beginMacro("drag");
    auto *cmd = new CounterCommand(&value, 1);
    cmd->onRedo = [&] { undo.endMacro("drag"); };
    undo.push(cmd);
    QCOMPARE(undo.macroDepth(), 0);
    cmd->onRedo = nullptr;
    undo.push(new CounterCommand(&value, 1));
    // The macro is one step and the later push another, so a single undo takes the value from 2 to
    // 1.
    QCOMPARE(undo.stack()->count(), 2);
    QCOMPARE(undo.stack()->text(0), QStringLiteral("drag"));
    undo.stack()->undo();
    QCOMPARE(value, 1);
}

// In "pbep" the empty macro adds no step, so two pushes give two steps and one undo leaves 1. In
// "bpbpee" the inner macro folds into the outer one, so one undo takes the value from 2 to 0.
void tst_ZApplicationUndoStack::macros_data()
{
    // Each character: b = begin, e = end, p = push one command.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("valueAfterOneUndo");

    QTest::newRow("empty macro") << "be" << 0 << 0;
    QTest::newRow("nested empty macros") << "bbee" << 0 << 0;
    QTest::newRow("empty between commands") << "pbep" << 2 << 1;
    QTest::newRow("three commands, one step") << "bpppe" << 1 << 0;
    QTest::newRow("nested, one step") << "bpbpee" << 1 << 0;
    QTest::newRow("command in inner macro only") << "bbpee" << 1 << 0;
    QTest::newRow("end without begin") << "pe" << 1 << 0;
}

void tst_ZApplicationUndoStack::macros()
{
    QFETCH(QString, script);
    QFETCH(int, steps);
    QFETCH(int, valueAfterOneUndo);
    ZApplicationUndoStack undo;
    int value = 0;
    for (QChar c : script) {
        if (c == 'b')
            undo.beginMacro("m");
        else if (c == 'e')
            undo.endMacro("m");
        else
            undo.push(new CounterCommand(&value, 1));
    }
    // Also holds for the unmatched end in "pe", which must not push the depth below zero.
    QCOMPARE(undo.macroDepth(), 0);
    QCOMPARE(undo.stack()->count(), steps);
    QCOMPARE(undo.stack()->canUndo(), steps > 0);
    // With no steps on the stack this does nothing, and the value stays 0.
    undo.stack()->undo();
    QCOMPARE(value, valueAfterOneUndo);
}

void tst_ZApplicationUndoStack::mergingPassesThrough()
{
    ZApplicationUndoStack undo;
    int value = 0;
    int alive = 0;
    undo.push(new MergingCommand(&value, 1, &alive));
    undo.push(new MergingCommand(&value, 1, &alive));
    // The second command runs its redo before it is merged into the first and deleted, so the
    // value is 2 with one command alive.
    QCOMPARE(undo.stack()->count(), 1);
    QCOMPARE(alive, 1);
    QCOMPARE(value, 2);
}

void tst_ZApplicationUndoStack::innerCommand()
{
    ZApplicationUndoStack undo;
    int value = 0;
    auto *cmd = new CounterCommand(&value, 1);
    undo.push(cmd);
    // The object on the stack need not be the one that was pushed; innerCommand() leads back to
    // the pushed command, and gives null for null.
    QCOMPARE(ZApplicationUndoStack::innerCommand(undo.stack()->command(0)), cmd);
    QCOMPARE(ZApplicationUndoStack::innerCommand(nullptr), nullptr);
}

QTEST_GUILESS_MAIN(tst_ZApplicationUndoStack)
#include "tst_zcore_undostack.moc"
