/*
 * Implements the program's undo and status interfaces for tests by logging a call and then
 * forwarding it to a real undo stack. The entries are kept as data and turned into text when log()
 * or statusTips() is called. Both the stack and the configuration are children of the application,
 * but either can go earlier: the stack in the destructor, the configuration through
 * removeConfig().
 */
#include "ZTestApplication.h"

#include <ZAbstractAppConfig.h>
#include <ZApplicationUndoStack.h>

#include <QtGui/QUndoStack>

ZTestApplication::ZTestApplication(int &argc, char **argv)
    : QApplication(argc, argv),
      m_undo(new ZApplicationUndoStack(this)),
      m_config(new ZAbstractAppConfig(this))
{
}

ZTestApplication::~ZTestApplication()
{
    // Commands may refer to objects of the test; the stack goes first.
    delete m_undo;
    m_undo = nullptr;
}

ZTestApplication *ZTestApplication::instance()
{
    return dynamic_cast<ZTestApplication *>(QCoreApplication::instance());
}

void ZTestApplication::Push(QUndoCommand *command)
{
    // Text, id and executing state are read before the push, since the stack may delete a merged
    // command. A null command leaves no entry but is still forwarded.
    if (command)
        m_entries.append({Entry::Push, command->text(), command->id(), m_undo->isExecuting()});
    m_undo->push(command);
}

void ZTestApplication::BeginMacro(const QString &name)
{
    // Macros have no command id; -1 is also what QUndoCommand::id() returns by default.
    m_entries.append({Entry::BeginMacro, name, -1, m_undo->isExecuting()});
    m_undo->beginMacro(name);
}

void ZTestApplication::EndMacro(const QString &name)
{
    m_entries.append({Entry::EndMacro, name, -1, m_undo->isExecuting()});
    m_undo->endMacro(name);
}

void ZTestApplication::notifyStatus(const QString &text)
{
    m_entries.append({Entry::Status, text, -1, false});
}

ZApplicationUndoStack *ZTestApplication::undo() const
{
    return m_undo;
}

QUndoStack *ZTestApplication::stack() const
{
    return m_undo->stack();
}

ZAbstractAppConfig *ZTestApplication::config() const
{
    return m_config;
}

void ZTestApplication::removeConfig()
{
    // m_config is a QPointer and turns null by itself, so config() then returns null, a second
    // call does nothing, and restoreConfig() can tell that a new one is needed.
    delete m_config;
}

void ZTestApplication::restoreConfig()
{
    if (!m_config)
        m_config = new ZAbstractAppConfig(this);
}

QStringList ZTestApplication::log() const
{
    // Indexed by Entry::Kind, so the order must follow the enum.
    static const char *const names[] = {"Push", "BeginMacro", "EndMacro", "Status"};
    QStringList lines;
    // Trimming drops the space left by an empty text: a command without text reads "Push".
    for (const Entry &e : m_entries)
        lines << QStringLiteral("%1 %2").arg(QLatin1String(names[e.kind]), e.text).trimmed();
    return lines;
}

QList<ZTestApplication::Entry> ZTestApplication::entries() const
{
    return m_entries;
}

QStringList ZTestApplication::statusTips() const
{
    QStringList tips;
    for (const Entry &e : m_entries) {
        if (e.kind == Entry::Status)
            tips << e.text;
    }
    return tips;
}

void ZTestApplication::reset()
{
    m_entries.clear();
    m_undo->stack()->clear();
}
