#include "ZPythonFilter.h"

#include "ZPythonPaths.h"
#include "ZPythonScriptId.h"
#include "ZScriptRuntime.h"

ZPythonFilter::ZPythonFilter(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent)
    : ZFilter(parent), m_spec(std::move(spec)), m_runtime(runtime)
{
    setObjectName(m_spec.name);
}

ZPythonFilter::~ZPythonFilter() = default;

ZScriptSpec ZPythonFilter::spec() const
{
    return m_spec;
}

QByteArray ZPythonFilter::storedScriptId() const
{
    return m_spec.id;
}

void ZPythonFilter::setPyScriptPath(const QString &path)
{
    m_spec.path = path;
    const QByteArray id = ZPythonScriptId::forPath(ZPythonPaths::scriptsDirPath(), path);
    if (!id.isEmpty())
        m_spec.id = id;
}

void ZPythonFilter::updateSpec(const ZScriptSpec &spec)
{
    m_spec = spec;
    setObjectName(m_spec.name);
}

bool ZPythonFilter::apply(QImage &image, QString *error)
{
    ZScriptRuntime *runtime = m_runtime ? m_runtime.data() : ZScriptRuntime::globalInstance();
    if (!runtime) {
        if (error)
            *error = tr("Python is not available");
        return false;
    }
    // The script works on a copy: a run that fails halfway leaves nothing.
    QImage work = image.copy();
    const ZScriptResult result = runtime->runFilter(m_spec, work);
    if (!result.ok) {
        if (error)
            *error = result.error;
        return false;
    }
    image = work;
    return true;
}

QString ZPythonFilter::title() const
{
    return m_spec.name.isEmpty() ? QString::fromUtf8(m_spec.id) : m_spec.name;
}

QString ZPythonFilter::toolTip() const
{
    return m_spec.description;
}

ZElement *ZPythonFilter::clone(ZElement *parent) const
{
    return new ZPythonFilter(m_spec, m_runtime, parent);
}
