#pragma once

#include "ZScriptResult.h"
#include "ZScriptDescription.h"
#include "zpython_global.h"

#include <ZFilter.h>

#include <QtCore/QPointer>

class ZDocument;
class ZScriptRuntime;

// An element of a document's filters that runs a script's analyze(image)
// when asked and gives its values to the document; the image stays as it is.
class ZPYTHON_EXPORT ZPythonAnalysisNode : public ZFilter
{
    Q_OBJECT

public:
    ZPythonAnalysisNode(ZScriptSpec spec, ZScriptRuntime *runtime, ZElement *parent = nullptr);
    ~ZPythonAnalysisNode() override;

    ZScriptSpec spec() const;
    QByteArray storedScriptId() const;
    void setPyScriptPath(const QString &path);
    void updateSpec(const ZScriptSpec &spec);

    // Runs the analysis on the document's image and stores the values with
    // the document under the script's name.
    ZScriptResult run(ZDocument *document);

    bool apply(QImage &image, QString *error) override;
    bool isAnalysis() const override;
    QString title() const override;
    QString toolTip() const override;
    ZElement *clone(ZElement *parent = nullptr) const override;

private:
    ZScriptSpec m_spec;
    QPointer<ZScriptRuntime> m_runtime;
};
