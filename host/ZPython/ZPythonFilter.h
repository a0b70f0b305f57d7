#pragma once

#include "ZPythonScriptBinding.h"
#include "ZScriptDescription.h"
#include "zpython_global.h"

#include <ZFilter.h>

class ZScriptRuntime;

// A document filter that runs a script's process(image) on the image, in
// the runtime's worker: start() returns at once and done comes with the result.
class ZPYTHON_EXPORT ZPythonFilter : public ZFilter
{
    Q_OBJECT

public:
    // Without a runtime the process-wide one is used when the filter runs.
    ZPythonFilter(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent = nullptr);
    ~ZPythonFilter() override;

    ZScriptSpec spec() const;
    // The id of the script the filter runs, as the document keeps it.
    QByteArray storedScriptId() const;
    // Points the filter at another script file; inside the scripts folder
    // the id follows the path.
    void setPyScriptPath(const QString &path);
    // Takes the script's name, description and requirements (and its file) from its header.
    void updateSpec(const ZScriptSpec &spec);

    // A script never runs on the caller's thread: this refuses, start() runs it.
    bool apply(QImage &image, QString *error) override;
    void start(const QImage &image, Done done) override;
    void cancel() override;
    bool isRunning() const;
    QString title() const override;
    QString toolTip() const override;
    ZElement *clone(ZElement *parent = nullptr) const override;

private:
    ZPythonScriptBinding m_binding;
};
