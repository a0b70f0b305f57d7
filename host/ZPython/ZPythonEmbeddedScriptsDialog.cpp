#include "ZPythonEmbeddedScriptsDialog.h"

#include "ZPythonStdlibNames.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

namespace {
ZPythonEmbeddedScriptsDialog::Responder &responder()
{
    static ZPythonEmbeddedScriptsDialog::Responder r;
    return r;
}
} // namespace

ZPythonEmbeddedScriptsDialog::ZPythonEmbeddedScriptsDialog(const QList<EmbeddedScript> &scripts, QWidget *parent)
    : QDialog(parent), m_scripts(scripts), m_shown(scripts.size(), false)
{
    setObjectName(QStringLiteral("PythonEmbeddedScriptsDialog"));
    setWindowTitle(tr("Scripts in this document"));
    auto *warning = new QLabel(tr("Scripts run with your rights on this computer. Read each script and install "
                                  "only those you trust."), this);
    warning->setWordWrap(true);
    m_list = new QListWidget(this);
    for (const EmbeddedScript &s : scripts) {
        auto *item = new QListWidgetItem(QString::fromUtf8(s.id), m_list);
        // A script can be ticked once its source has been shown.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        // One that would hide a standard module is never installed: say why.
        const QString hidden = ZPythonStdlibNames::shadowedModule(s.id);
        m_refused.append(hidden.isEmpty() ? QString() : tr("Cannot be installed: %1").arg(ZPythonStdlibNames::reason(hidden)));
        if (!m_refused.last().isEmpty()) {
            item->setText(item->text() + QLatin1String(" - ") + m_refused.last());
            item->setToolTip(m_refused.last());
        }
    }
    m_source = new QPlainTextEdit(this);
    m_source->setReadOnly(true);
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_source);
    splitter->setStretchFactor(1, 3);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Install selected"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &ZPythonEmbeddedScriptsDialog::setCurrent);
    resize(800, 500);
    if (!scripts.isEmpty())
        m_list->setCurrentRow(0);
}

ZPythonEmbeddedScriptsDialog::~ZPythonEmbeddedScriptsDialog() = default;

QList<ZPythonEmbeddedScriptsDialog::EmbeddedScript>
ZPythonEmbeddedScriptsDialog::reviewAndSelect(const QList<EmbeddedScript> &scripts, QWidget *parent)
{
    if (scripts.isEmpty())
        return {};
    ZPythonEmbeddedScriptsDialog dialog(scripts, parent);
    const bool accepted = responder() ? responder()(&dialog) : dialog.exec() == QDialog::Accepted;
    return accepted ? dialog.selected() : QList<EmbeddedScript>();
}

void ZPythonEmbeddedScriptsDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

int ZPythonEmbeddedScriptsDialog::count() const
{
    return m_scripts.size();
}

void ZPythonEmbeddedScriptsDialog::setCurrent(int index)
{
    if (index < 0 || index >= m_scripts.size())
        return;
    if (m_list->currentRow() != index)
        m_list->setCurrentRow(index);
    m_source->setPlainText(QString::fromUtf8(m_scripts[index].source));
    if (!m_shown[index]) {
        m_shown[index] = true;
        if (!m_refused[index].isEmpty())
            return;
        QListWidgetItem *item = m_list->item(index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
}

int ZPythonEmbeddedScriptsDialog::current() const
{
    return m_list->currentRow();
}

QString ZPythonEmbeddedScriptsDialog::shownSource() const
{
    return m_source->toPlainText();
}

void ZPythonEmbeddedScriptsDialog::setChecked(int index, bool checked)
{
    if (index < 0 || index >= m_scripts.size() || !m_shown[index] || !m_refused[index].isEmpty())
        return;
    m_list->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool ZPythonEmbeddedScriptsDialog::isChecked(int index) const
{
    return index >= 0 && index < m_scripts.size() && m_list->item(index)->checkState() == Qt::Checked;
}

bool ZPythonEmbeddedScriptsDialog::wasShown(int index) const
{
    return index >= 0 && index < m_scripts.size() && m_shown[index];
}

QList<ZPythonEmbeddedScriptsDialog::EmbeddedScript> ZPythonEmbeddedScriptsDialog::selected() const
{
    QList<EmbeddedScript> result;
    for (int i = 0; i < m_scripts.size(); ++i) {
        if (m_shown[i] && isChecked(i))
            result.append(m_scripts[i]);
    }
    return result;
}

QString ZPythonEmbeddedScriptsDialog::refusal(int index) const
{
    return m_refused.value(index);
}
