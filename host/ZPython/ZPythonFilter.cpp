#include "ZPythonFilter.h"

#include "ZScriptRuntime.h"

ZPythonFilter::ZPythonFilter(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent)
    : ZFilter(parent), m_binding(std::move(spec), runtime)
{
    setObjectName(m_binding.spec().name);
}

ZPythonFilter::~ZPythonFilter() = default;

ZScriptSpec ZPythonFilter::spec() const
{
    return m_binding.spec();
}

QByteArray ZPythonFilter::storedScriptId() const
{
    return m_binding.storedScriptId();
}

void ZPythonFilter::setPyScriptPath(const QString &path)
{
    m_binding.setPyScriptPath(path);
}

void ZPythonFilter::updateSpec(const ZScriptSpec &spec)
{
    m_binding.updateSpec(spec);
    setObjectName(spec.name);
}

bool ZPythonFilter::apply(QImage &, QString *error)
{
    if (error)
        *error = tr("A script filter runs only in the background");
    return false;
}

void ZPythonFilter::start(const QImage &image, Done done)
{
    // The script works on a copy in the worker: a run that fails halfway leaves nothing.
    m_binding.start(ZPythonScriptBinding::Filter, image, this, nullptr,
                    [image, done](const ZScriptResult &result) {
                        if (result.ok)
                            done(result.image, QString());
                        else
                            done(image, result.error.isEmpty() ? tr("failed") : result.error);
                    });
}

void ZPythonFilter::cancel()
{
    m_binding.cancel();
}

bool ZPythonFilter::isRunning() const
{
    return m_binding.isRunning();
}

QString ZPythonFilter::title() const
{
    return m_binding.title();
}

QString ZPythonFilter::toolTip() const
{
    return m_binding.toolTip();
}

ZElement *ZPythonFilter::clone(ZElement *parent) const
{
    return new ZPythonFilter(m_binding.spec(), m_binding.givenRuntime(), parent);
}
