#include "ZPythonAnalysisNode.h"

#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZScriptRuntime.h"

#include <ZDocument.h>

ZPythonAnalysisNode::ZPythonAnalysisNode(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent)
    : ZFilter(parent), m_spec(std::move(spec)), m_runtime(runtime)
{
    setObjectName(m_spec.name);
}

ZPythonAnalysisNode::~ZPythonAnalysisNode() = default;

ZScriptSpec ZPythonAnalysisNode::spec() const
{
    return m_spec;
}

QByteArray ZPythonAnalysisNode::storedScriptId() const
{
    return m_spec.id;
}

void ZPythonAnalysisNode::setPyScriptPath(const QString &path)
{
    m_spec.path = path;
    const QByteArray id = ZPythonScriptId::forPath(ZPythonPaths::scriptsDirPath(), path);
    if (!id.isEmpty())
        m_spec.id = id;
}

void ZPythonAnalysisNode::updateSpec(const ZScriptSpec &spec)
{
    m_spec = spec;
    setObjectName(m_spec.name);
}

ZScriptResult ZPythonAnalysisNode::run(ZDocument *document)
{
    ZScriptResult result;
    ZScriptRuntime *runtime = m_runtime ? m_runtime.data() : ZScriptRuntime::globalInstance();
    if (!document) {
        result.error = tr("There is no document to analyse");
        return result;
    }
    if (!runtime) {
        result.error = tr("Python is not available");
        return result;
    }
    result = runtime->runAnalysis(m_spec, document->image());
    if (result.ok)
        document->setAnalysisResult(title(), result.values);
    return result;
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
    return m_spec.name.isEmpty() ? QString::fromUtf8(m_spec.id) : m_spec.name;
}

QString ZPythonAnalysisNode::toolTip() const
{
    return m_spec.description;
}

ZElement *ZPythonAnalysisNode::clone(ZElement *parent) const
{
    return new ZPythonAnalysisNode(m_spec, m_runtime, parent);
}
