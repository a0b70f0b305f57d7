#include "ZPythonScriptsWidget.h"

#include "ZPythonAnalysisNode.h"
#include "ZPythonEnvironmentRegistry.h"
#include "ZPythonFilter.h"
#include "ZPythonPaths.h"
#include "ZPythonScriptRegistry.h"
#include "ZScriptRuntime.h"

#include <ZAnalysisResultText.h>
#include <ZApplicationDispatcher.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZFilterGroup.h>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int idRole = Qt::UserRole + 1;
} // namespace

class ZPythonScriptsWidgetPrivate
{
public:
    QPointer<ZScriptRuntime> runtime;
    QPointer<ZPythonScriptRegistry> registry;
    QPointer<ZPythonEnvironmentRegistry> environments;
    QTreeWidget *tree = nullptr;
    QLabel *folder = nullptr;
    QPushButton *run = nullptr;
    QPushButton *add = nullptr;
    QPlainTextEdit *result = nullptr;
    ZScriptResult last;

    const ZScriptSpec *selected() const
    {
        const QList<QTreeWidgetItem *> items = tree->selectedItems();
        if (items.isEmpty() || !registry)
            return nullptr;
        return registry->findSpec(items.first()->data(0, idRole).toByteArray());
    }

    ZDocument *activeDocument() const
    {
        ZDocumentArea *area = zAD() ? zAD()->documentArea() : nullptr;
        ZDocumentWindow *window = area ? area->activeDocumentWindow() : nullptr;
        return window ? window->document() : nullptr;
    }

    void show(const QString &text) { result->setPlainText(text); }
};

ZPythonScriptsWidget::ZPythonScriptsWidget(ZScriptRuntime *runtime, ZPythonScriptRegistry *registry,
                                           ZPythonEnvironmentRegistry *environments, QWidget *parent)
    : QWidget(parent), d_ptr(new ZPythonScriptsWidgetPrivate)
{
    Q_D(ZPythonScriptsWidget);
    setObjectName(QStringLiteral("PythonScriptsWidget"));
    setMinimumWidth(240);
    d->runtime = runtime;
    d->registry = registry;
    d->environments = environments;
    d->tree = new QTreeWidget(this);
    d->tree->setHeaderLabels({tr("Script"), tr("Kind")});
    d->tree->setRootIsDecorated(false);
    d->folder = new QLabel(this);
    d->folder->setWordWrap(true);
    d->folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->run = new QPushButton(tr("Run analysis"), this);
    d->run->setObjectName(QStringLiteral("RunAnalysisButton"));
    d->add = new QPushButton(tr("Add to image"), this);
    d->add->setObjectName(QStringLiteral("AddFilterButton"));
    auto *rescan = new QPushButton(tr("Rescan"), this);
    d->result = new QPlainTextEdit(this);
    d->result->setReadOnly(true);
    d->result->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    d->result->setMaximumBlockCount(2000);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(d->run);
    buttons->addWidget(d->add);
    buttons->addStretch();
    auto *where = new QHBoxLayout;
    where->addWidget(d->folder, 1);
    where->addWidget(rescan, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->tree, 2);
    layout->addLayout(buttons);
    layout->addWidget(d->result, 1);
    layout->addLayout(where);
    connect(d->run, &QPushButton::clicked, this, &ZPythonScriptsWidget::runSelectedAnalysis);
    connect(d->add, &QPushButton::clicked, this, &ZPythonScriptsWidget::addSelectedFilter);
    connect(rescan, &QPushButton::clicked, this, [this] {
        if (d_func()->registry)
            d_func()->registry->scanStatic();
    });
    connect(d->tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        Q_D(ZPythonScriptsWidget);
        const ZScriptSpec *spec = d->selected();
        d->run->setEnabled(spec && spec->kind == ZScriptSpec::AnalysisNode);
        d->add->setEnabled(spec && spec->kind == ZScriptSpec::Filter);
    });
    if (registry)
        connect(registry, &ZPythonScriptRegistry::scriptsChanged, this, &ZPythonScriptsWidget::refresh);
    refresh();
}

ZPythonScriptsWidget::~ZPythonScriptsWidget() = default;

QTreeWidget *ZPythonScriptsWidget::tree() const
{
    return d_func()->tree;
}

void ZPythonScriptsWidget::refresh()
{
    Q_D(ZPythonScriptsWidget);
    const QByteArray keep = selectedScriptId();
    d->tree->clear();
    if (d->registry) {
        for (const ZScriptSpec &spec : d->registry->specs()) {
            const QString kind = spec.kind == ZScriptSpec::Filter ? tr("filter")
                    : spec.kind == ZScriptSpec::AnalysisNode ? tr("analysis") : tr("other");
            auto *item = new QTreeWidgetItem(d->tree, {spec.name, kind});
            item->setData(0, idRole, spec.id);
            item->setToolTip(0, spec.description.isEmpty() ? QString::fromUtf8(spec.id) : spec.description);
        }
    }
    d->tree->resizeColumnToContents(0);
    QString where = tr("Scripts folder: %1").arg(QDir::toNativeSeparators(ZPythonPaths::scriptsDirPath()));
    if (d->environments)
        where += QLatin1Char('\n') + tr("Environment: %1").arg(d->environments->selected().name());
    if (d->registry) {
        for (const QString &skipped : d->registry->skippedScripts())
            where += QLatin1Char('\n') + skipped;
    }
    d->folder->setText(where);
    if (!selectScript(keep)) {
        d->run->setEnabled(false);
        d->add->setEnabled(false);
    }
}

bool ZPythonScriptsWidget::selectScript(const QByteArray &id)
{
    Q_D(ZPythonScriptsWidget);
    if (id.isEmpty())
        return false;
    for (int i = 0; i < d->tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = d->tree->topLevelItem(i);
        if (item->data(0, idRole).toByteArray() == id) {
            d->tree->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

QByteArray ZPythonScriptsWidget::selectedScriptId() const
{
    const QList<QTreeWidgetItem *> items = d_func()->tree->selectedItems();
    return items.isEmpty() ? QByteArray() : items.first()->data(0, idRole).toByteArray();
}

QString ZPythonScriptsWidget::resultText() const
{
    return d_func()->result->toPlainText();
}

ZScriptResult ZPythonScriptsWidget::lastResult() const
{
    return d_func()->last;
}

void ZPythonScriptsWidget::runSelectedAnalysis()
{
    Q_D(ZPythonScriptsWidget);
    const ZScriptSpec *spec = d->selected();
    d->last = ZScriptResult();
    if (!spec || spec->kind != ZScriptSpec::AnalysisNode) {
        d->last.error = tr("Select an analysis script first.");
        d->show(d->last.error);
        return;
    }
    ZDocument *document = d->activeDocument();
    if (!document) {
        d->last.error = tr("Open an image to analyse first.");
        d->show(d->last.error);
        return;
    }
    // The run goes on in the background; the list stays usable meanwhile.
    auto *node = new ZPythonAnalysisNode(*spec, d->runtime);
    node->setParent(this);
    const QString name = spec->name;
    const QString documentName = document->name();
    d->show(tr("Running %1...").arg(name));
    connect(node, &ZPythonAnalysisNode::finished, this,
            [this, node, name, documentName](const ZScriptResult &result) {
                Q_D(ZPythonScriptsWidget);
                node->deleteLater();
                d->last = result;
                QString text;
                if (result.ok) {
                    text = tr("%1 on %2:").arg(name, documentName) + QLatin1Char('\n')
                            + ZAnalysisResultText::indented(result.values);
                } else {
                    text = (result.timedOut ? tr("%1 was stopped after its time limit:").arg(name)
                                            : tr("%1 failed:").arg(name))
                            + QLatin1Char('\n') + result.error;
                }
                if (!result.output.isEmpty())
                    text += QLatin1Char('\n') + result.output;
                d->show(text);
                Q_EMIT analysisFinished(result);
            });
    node->run(document);
}

void ZPythonScriptsWidget::addSelectedFilter()
{
    Q_D(ZPythonScriptsWidget);
    const ZScriptSpec *spec = d->selected();
    ZDocument *document = d->activeDocument();
    if (!spec || spec->kind != ZScriptSpec::Filter || !document)
        return;
    ZFilterGroup *group = document->filter();
    new ZPythonFilter(*spec, d->runtime, group);
    document->setFilter(group);
    d->show(document->filterError().isEmpty() ? tr("%1 added to %2.").arg(spec->name, document->name())
                                              : document->filterError());
}
