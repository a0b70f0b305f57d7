#include "ZPythonReplWidget.h"

#include "ZPythonEnvironmentRegistry.h"
#include "ZWorkerPythonRuntime.h"

#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {
// The transcript keeps the recent part of a long session.
constexpr int maxTranscriptBlocks = 5000;
}

class ZPythonReplWidgetPrivate
{
public:
    QPointer<ZWorkerPythonRuntime> runtime;
    QPlainTextEdit *output = nullptr;
    QLabel *promptLabel = nullptr;
    QLineEdit *input = nullptr;
    QStringList history;
    int historyPos = 0;
    bool more = false;
    QStringList waiting;
    quint64 run = 0;
    QString runLine;

    void append(const QString &text)
    {
        QString t = text;
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        output->appendPlainText(t);
        output->verticalScrollBar()->setValue(output->verticalScrollBar()->maximum());
    }
};

ZPythonReplWidget::ZPythonReplWidget(ZWorkerPythonRuntime *runtime, ZPythonEnvironmentRegistry *environments,
                                     QWidget *parent)
    : QWidget(parent)
    , d_ptr(new ZPythonReplWidgetPrivate)
{
    Q_D(ZPythonReplWidget);
    d->runtime = runtime;
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    d->output = new QPlainTextEdit(this);
    d->output->setReadOnly(true);
    d->output->setFont(mono);
    d->output->setMaximumBlockCount(maxTranscriptBlocks);
    d->promptLabel = new QLabel(QStringLiteral(">>>"), this);
    d->promptLabel->setFont(mono);
    d->input = new QLineEdit(this);
    d->input->setFont(mono);
    d->input->installEventFilter(this);

    auto *line = new QHBoxLayout;
    line->addWidget(d->promptLabel);
    line->addWidget(d->input, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(d->output, 1);
    layout->addLayout(line);

    if (!runtime) {
        d->append(tr("Python is not available."));
        d->input->setEnabled(false);
        return;
    }
    const QString env = environments ? environments->selected().name() : runtime->environment().name();
    const auto greet = [this, env] {
        Q_D(ZPythonReplWidget);
        d->append(tr("Python %1 (%2 environment)").arg(d->runtime->pythonVersion(), env));
    };
    connect(runtime, &ZWorkerPythonRuntime::started, this, greet);
    connect(runtime, &ZWorkerPythonRuntime::startFailed, this,
            [this](const QString &error) { d_func()->append(tr("Python did not start: %1").arg(error)); });
    connect(runtime, &ZScriptRuntime::runFinished, this, [this](quint64 run, const ZScriptResult &result) {
        Q_D(ZPythonReplWidget);
        if (run != d->run)
            return;
        d->run = 0;
        QString answer = result.output;
        if (!result.ok && !result.error.isEmpty())
            answer += result.error + QLatin1Char('\n');
        d->more = result.ok && result.more;
        if (!answer.isEmpty())
            d->append(answer);
        d->promptLabel->setText(prompt());
        Q_EMIT lineAnswered(d->runLine, answer);
        sendNext();
    });
    if (runtime->isStarted())
        greet();
    else
        runtime->start();
    connect(d->input, &QLineEdit::returnPressed, this, [this] {
        Q_D(ZPythonReplWidget);
        const QString text = d->input->text();
        d->input->clear();
        enterLine(text);
    });
}

ZPythonReplWidget::~ZPythonReplWidget() = default;

void ZPythonReplWidget::enterLine(const QString &line)
{
    Q_D(ZPythonReplWidget);
    if (!line.trimmed().isEmpty()) {
        d->history.append(line);
        d->historyPos = d->history.size();
    }
    if (!d->runtime) {
        d->append(prompt() + QLatin1Char(' ') + line);
        d->more = false;
        Q_EMIT lineAnswered(line, QString());
        return;
    }
    d->waiting.append(line);
    sendNext();
}

void ZPythonReplWidget::sendNext()
{
    Q_D(ZPythonReplWidget);
    if (d->run || d->waiting.isEmpty() || !d->runtime)
        return;
    d->runLine = d->waiting.takeFirst();
    d->append(prompt() + QLatin1Char(' ') + d->runLine);
    d->run = d->runtime->push(d->runLine);
}

bool ZPythonReplWidget::isBusy() const
{
    Q_D(const ZPythonReplWidget);
    return d->run != 0 || !d->waiting.isEmpty();
}

QString ZPythonReplWidget::transcript() const
{
    return d_func()->output->toPlainText();
}

QString ZPythonReplWidget::prompt() const
{
    return d_func()->more ? QStringLiteral("...") : QStringLiteral(">>>");
}

bool ZPythonReplWidget::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(ZPythonReplWidget);
    if (watched == d->input && event->type() == QEvent::KeyPress && !d->history.isEmpty()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            d->historyPos = qBound(0, d->historyPos + (key == Qt::Key_Up ? -1 : 1), int(d->history.size()));
            d->input->setText(d->historyPos < d->history.size() ? d->history.at(d->historyPos) : QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
