#include "ZPythonAnalysisNode.h"

#include "ZScriptRuntime.h"

#include <ZDocument.h>

#include <QtCore/QTimer>

ZPythonAnalysisNode::ZPythonAnalysisNode(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent)
    : ZFilter(parent), m_binding(std::move(spec), runtime)
{
    setObjectName(m_binding.spec().name);
}

ZPythonAnalysisNode::~ZPythonAnalysisNode()
{
    m_binding.cancel();
    if (ZDocument *doc = m_document; doc && m_work)
        doc->endWork(m_work);
}

ZScriptSpec ZPythonAnalysisNode::spec() const
{
    return m_binding.spec();
}

QByteArray ZPythonAnalysisNode::storedScriptId() const
{
    return m_binding.storedScriptId();
}

void ZPythonAnalysisNode::setPyScriptPath(const QString &path)
{
    m_binding.setPyScriptPath(path);
}

void ZPythonAnalysisNode::updateSpec(const ZScriptSpec &spec)
{
    m_binding.updateSpec(spec);
    setObjectName(spec.name);
}

void ZPythonAnalysisNode::run(ZDocument *document)
{
    cancel();
    if (!document) {
        ZScriptResult result;
        result.error = tr("There is no document to analyse");
        QTimer::singleShot(0, this, [this, result] { Q_EMIT finished(result); });
        return;
    }
    m_document = document;
    const QString name = title();
    m_work = document->beginWork(name, [this] {
        m_work = 0;
        cancel();
    });
    m_binding.start(ZPythonScriptBinding::Analysis, document->image(), this, document,
                    [this, name](const ZScriptResult &result) {
                        if (ZDocument *doc = m_document) {
                            const int work = std::exchange(m_work, 0);
                            if (work)
                                doc->endWork(work);
                            if (result.ok)
                                doc->setAnalysisResult(name, result.values);
                            else if (!result.cancelled)
                                doc->setAnalysisError(name, result.error);
                        }
                        m_document = nullptr;
                        Q_EMIT finished(result);
                    });
}

bool ZPythonAnalysisNode::isRunning() const
{
    return m_binding.isRunning();
}

void ZPythonAnalysisNode::cancel()
{
    if (!m_binding.isRunning() && !m_work)
        return;
    m_binding.cancel();
    const int work = std::exchange(m_work, 0);
    if (ZDocument *doc = m_document; doc && work)
        doc->endWork(work);
    m_document = nullptr;
    ZScriptResult result;
    result.cancelled = true;
    result.error = tr("The run was cancelled.");
    Q_EMIT finished(result);
}

bool ZPythonAnalysisNode::apply(QImage &, QString *)
{
    return true;
}

bool ZPythonAnalysisNode::isAnalysis() const
{
    return true;
}

QString ZPythonAnalysisNode::title() const
{
    return m_binding.title();
}

QString ZPythonAnalysisNode::toolTip() const
{
    return m_binding.toolTip();
}

ZElement *ZPythonAnalysisNode::clone(ZElement *parent) const
{
    return new ZPythonAnalysisNode(m_binding.spec(), m_binding.givenRuntime(), parent);
}
