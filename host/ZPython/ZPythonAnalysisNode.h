#pragma once

#include "ZPythonScriptBinding.h"
#include "ZScriptResult.h"
#include "ZScriptDescription.h"
#include "zpython_global.h"

#include <ZFilter.h>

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

    // Starts the analysis on the document's image and returns at once. When
    // it is done the document gets its values (or its error) under the
    // script's name and finished follows. The document shows the run as its
    // work, which can be cancelled; a document that goes cancels it.
    void run(ZDocument *document);
    bool isRunning() const;
    void cancel() override;

    bool apply(QImage &image, QString *error) override;
    bool isAnalysis() const override;
    QString title() const override;
    QString toolTip() const override;
    ZElement *clone(ZElement *parent = nullptr) const override;

Q_SIGNALS:
    void finished(const ZScriptResult &result);

private:
    ZPythonScriptBinding m_binding;
    int m_work = 0;
    QPointer<ZDocument> m_document;
};
