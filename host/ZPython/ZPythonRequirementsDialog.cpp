#include "ZPythonRequirementsDialog.h"

#include "ZPythonPackageVersions.h"
#include "ZPythonRequirement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <atomic>

namespace {
ZPythonRequirementsDialog::Responder &responder()
{
    static ZPythonRequirementsDialog::Responder r;
    return r;
}
std::atomic<int> pipRuns{0};
// pip gets a long time (a slow mirror, a large wheel), but not for ever.
constexpr int pipTimeoutMs = 30 * 60 * 1000;
constexpr int maxOutput = 64 * 1024;
} // namespace

ZPythonRequirementsDialog::ZPythonRequirementsDialog(const ZPythonEnvironment &environment,
                                                     const QStringList &requirements, const QString &scriptName,
                                                     QWidget *parent)
    : QDialog(parent), m_environment(environment), m_requirements(requirements), m_scriptName(scriptName)
{
    setObjectName(QStringLiteral("PythonRequirementsDialog"));
    setWindowTitle(tr("Python packages for %1").arg(scriptName));
    setAttribute(Qt::WA_DeleteOnClose);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_output = new QPlainTextEdit(this);
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setMaximumBlockCount(2000);
    m_buttons = new QDialogButtonBox(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_output, 1);
    layout->addWidget(m_buttons);
    resize(640, 360);
}

ZPythonRequirementsDialog::~ZPythonRequirementsDialog()
{
    // Gone with its parent before it had an answer: the caller still gets one.
    if (std::function<void(bool)> done = std::exchange(m_done, {}))
        QTimer::singleShot(0, QCoreApplication::instance(), [done] { done(false); });
}

void ZPythonRequirementsDialog::ensureInstalledAsync(const ZPythonEnvironment &environment,
                                                     const QStringList &requirements, const QString &scriptName,
                                                     QWidget *parent, std::function<void(bool)> done)
{
    auto *dialog = new ZPythonRequirementsDialog(environment, requirements, scriptName, parent);
    dialog->start(std::move(done));
}

void ZPythonRequirementsDialog::setResponder(Responder r)
{
    responder() = std::move(r);
}

int ZPythonRequirementsDialog::pipRunCount()
{
    return pipRuns;
}

QStringList ZPythonRequirementsDialog::pipCommand(const ZPythonEnvironment &environment,
                                                  const QStringList &requirements)
{
    QStringList command{environment.pythonExecutable(), QStringLiteral("-m"), QStringLiteral("pip"),
                        QStringLiteral("install"), QStringLiteral("--no-input"), QStringLiteral("--")};
    for (const QString &r : requirements)
        command.append(r.trimmed());
    return command;
}

ZPythonRequirementsDialog::State ZPythonRequirementsDialog::state() const
{
    return m_state;
}

QString ZPythonRequirementsDialog::message() const
{
    return m_message->text();
}

QStringList ZPythonRequirementsDialog::requirements() const
{
    return m_requirements;
}

QString ZPythonRequirementsDialog::output() const
{
    return m_output->toPlainText();
}

void ZPythonRequirementsDialog::start(std::function<void(bool)> done)
{
    m_done = std::move(done);
    m_output->setPlainText(m_requirements.join(QLatin1Char('\n')));
    const QStringList refused = ZPythonRequirement::refused(m_requirements);
    if (m_requirements.isEmpty()) {
        finish(true, QString());
        return;
    }
    if (!refused.isEmpty()) {
        m_state = Refused;
        m_output->setPlainText(refused.join(QLatin1Char('\n')));
        finish(false, tr("%1 names requirements that cannot be installed safely; nothing was installed.")
                          .arg(m_scriptName));
        return;
    }
    if (!m_environment.isValid()) {
        askOrRefuse();
        return;
    }
    // What the environment already has is not installed again, nor refused
    // for the bundled environment.
    QStringList names;
    for (const QString &r : std::as_const(m_requirements))
        names.append(ZPythonRequirement::packageName(r));
    ZPythonPackageVersions::query(m_environment, names, this, [this](const ZPythonPackageVersions::Versions &installed) {
        m_requirements = ZPythonPackageVersions::unsatisfied(m_requirements, installed);
        if (m_requirements.isEmpty()) {
            m_output->clear();
            finish(true, QString());
            return;
        }
        m_output->setPlainText(m_requirements.join(QLatin1Char('\n')));
        askOrRefuse();
    });
}

void ZPythonRequirementsDialog::askOrRefuse()
{
    if (!m_environment.isValid() || m_environment.isBundled()) {
        m_state = Refused;
        finish(false, tr("%1 needs packages that are not part of the bundled Python. Create a virtual "
                         "environment, select it, and install them there.").arg(m_scriptName));
        return;
    }
    m_state = Asking;
    m_message->setText(tr("%1 needs these Python packages. Install them into the environment \"%2\"?")
                           .arg(m_scriptName, m_environment.name()));
    m_buttons->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    auto answer = [this](bool yes) {
        if (m_state != Asking)
            return;
        if (yes)
            runPip();
        else
            finish(false, tr("Nothing was installed."));
    };
    connect(m_buttons, &QDialogButtonBox::accepted, this, [answer] { answer(true); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, [answer] { answer(false); });
    connect(this, &QDialog::rejected, this, [answer] { answer(false); });
    if (responder()) {
        QPointer<ZPythonRequirementsDialog> self(this);
        QTimer::singleShot(0, this, [self, answer] {
            if (self)
                answer(responder()(self));
        });
        return;
    }
    open();
}

void ZPythonRequirementsDialog::runPip()
{
    m_state = Installing;
    m_buttons->setStandardButtons(QDialogButtonBox::NoButton);
    m_message->setText(tr("Installing into \"%1\"...").arg(m_environment.name()));
    m_output->clear();
    const QStringList command = pipCommand(m_environment, m_requirements);
    if (!QFileInfo(command.first()).isExecutable()) {
        finish(false, tr("The environment \"%1\" has no Python interpreter.").arg(m_environment.name()));
        return;
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, process, [process] { process->kill(); });
    connect(process, &QProcess::readyRead, this, [this, process] {
        if (m_output->document()->characterCount() < maxOutput)
            m_output->appendPlainText(QString::fromLocal8Bit(process->readAll()).trimmed());
        else
            process->readAll();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false, tr("pip did not start: %1").arg(process->errorString()));
    });
    connect(process, &QProcess::finished, this, [this, timer](int code, QProcess::ExitStatus status) {
        timer->stop();
        const bool ok = status == QProcess::NormalExit && code == 0;
        finish(ok, ok ? tr("The packages are installed.") : tr("pip did not install the packages (exit code %1).").arg(code));
    });
    ++pipRuns;
    process->start(command.first(), command.mid(1));
    timer->start(pipTimeoutMs);
    if (!responder())
        open();
}

void ZPythonRequirementsDialog::finish(bool ok, const QString &message)
{
    if (!m_done)
        return;
    m_state = ok ? Succeeded : (m_state == Refused ? Refused : Failed);
    if (!message.isEmpty())
        qDebug().noquote() << "[python] requirements for" << m_scriptName << ":" << message;
    std::function<void(bool)> done = std::exchange(m_done, {});
    m_message->setText(message);
    m_buttons->setStandardButtons(QDialogButtonBox::Close);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::close, Qt::UniqueConnection);
    QPointer<ZPythonRequirementsDialog> self(this);
    // The answer always arrives through the event loop, as promised.
    QTimer::singleShot(0, QCoreApplication::instance(), [self, done, ok] {
        done(ok);
        if (!self)
            return;
        // Outcomes the user should read stay on screen; a quiet success closes.
        if (responder()) {
            responder()(self);
            self->deleteLater();
        } else if (ok && self->m_output->toPlainText().isEmpty()) {
            self->deleteLater();
        } else if (!self->isVisible()) {
            self->open();
        }
    });
}
