#pragma once

#include "ZPythonEnvironment.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

// Installs the packages a script requires into an environment, once the
// user has seen the list and agreed. Only plain package names with versions
// are handed to pip; the bundled environment (Debian's own Python) is never
// changed.
class ZPYTHON_EXPORT ZPythonRequirementsDialog : public QDialog
{
    Q_OBJECT

public:
    enum State { Asking, Refused, Installing, Succeeded, Failed };
    // Stands in for the user in tests: called when the dialog waits for an
    // answer (asking to confirm, or showing a refusal or the outcome);
    // true accepts.
    using Responder = std::function<bool(ZPythonRequirementsDialog *dialog)>;

    ZPythonRequirementsDialog(const ZPythonEnvironment &environment, const QStringList &requirements,
                              const QString &scriptName, QWidget *parent = nullptr);
    ~ZPythonRequirementsDialog() override;

    // Shows the requirements, asks, runs pip and calls done with whether
    // everything is installed. Requirements the environment already meets
    // are neither asked for nor installed. Nothing is installed for a
    // refused list or when the user says no. done runs through the event
    // loop, once.
    static void ensureInstalledAsync(const ZPythonEnvironment &environment, const QStringList &requirements,
                                     const QString &scriptName, QWidget *parent, std::function<void(bool)> done);
    static void setResponder(Responder responder);
    // How many pip runs were started in this process.
    static int pipRunCount();
    // The program and arguments that install the requirements into the environment.
    static QStringList pipCommand(const ZPythonEnvironment &environment, const QStringList &requirements);

    State state() const;
    QString message() const;
    // What is asked for: once the environment has been looked at, only what
    // it does not have yet.
    QStringList requirements() const;
    QString output() const;

private:
    void start(std::function<void(bool)> done);
    void askOrRefuse();
    void runPip();
    void finish(bool ok, const QString &message);

    ZPythonEnvironment m_environment;
    QStringList m_requirements;
    QString m_scriptName;
    State m_state = Asking;
    std::function<void(bool)> m_done;
    QLabel *m_message;
    QPlainTextEdit *m_output;
    QDialogButtonBox *m_buttons = nullptr;
};
