#pragma once

#include "ZPythonScriptEmbed.h"

#include <QtWidgets/QDialog>

#include <functional>

class QListWidget;
class QPlainTextEdit;

// Lets the user read the scripts a document carries and choose which to
// install. Nothing is chosen until the user ticks it, and each script's
// whole source is shown before it can be.
class ZPYTHON_EXPORT ZPythonEmbeddedScriptsDialog : public QDialog
{
    Q_OBJECT

public:
    using EmbeddedScript = ZPythonScriptEmbed::EmbeddedScript;
    // Stands in for the user in tests: gets the shown dialog and answers
    // for it (true: accepted, with what is ticked).
    using Responder = std::function<bool(ZPythonEmbeddedScriptsDialog *dialog)>;

    explicit ZPythonEmbeddedScriptsDialog(const QList<EmbeddedScript> &scripts, QWidget *parent = nullptr);
    ~ZPythonEmbeddedScriptsDialog() override;

    // The scripts the user selected; empty when cancelled or none was.
    static QList<EmbeddedScript> reviewAndSelect(const QList<EmbeddedScript> &scripts, QWidget *parent);
    static void setResponder(Responder responder);

    int count() const;
    // Shows the script's source; the one shown is the one a tick applies to.
    void setCurrent(int index);
    int current() const;
    QString shownSource() const;
    void setChecked(int index, bool checked);
    bool isChecked(int index) const;
    // Which scripts have been shown at least once.
    bool wasShown(int index) const;
    // Why the script cannot be installed (and so not be ticked); empty when it can.
    QString refusal(int index) const;
    QList<EmbeddedScript> selected() const;

private:
    QList<EmbeddedScript> m_scripts;
    QList<bool> m_shown;
    QStringList m_refused; // why a script cannot be installed, or empty
    QListWidget *m_list;
    QPlainTextEdit *m_source;
};
