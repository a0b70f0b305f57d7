#include <ZPythonRequirement.h>
#include <ZScriptDescription.h>

#include <QtTest/QtTest>

// What a script's "# zs.requires:" line asks for, as the registry and the
// requirements dialog see it.
class tst_ZPythonRequirements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requiresLineIsSplitIntoRequirements_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << "numpy" << QStringList{"numpy"};
        QTest::newRow("two") << "numpy, scipy" << QStringList{"numpy", "scipy"};
        QTest::newRow("range") << "numpy>=1.20,<2" << QStringList{"numpy>=1.20,<2"};
        QTest::newRow("range with blanks") << "numpy>=1.20, <2" << QStringList{"numpy>=1.20,<2"};
        QTest::newRow("range then another")
                << "numpy>=1.20,<2, scikit-image" << QStringList{"numpy>=1.20,<2", "scikit-image"};
        QTest::newRow("every operator")
                << "a>1,<9,==3,!=4,~=2.1,===5, b" << QStringList{"a>1,<9,==3,!=4,~=2.1,===5", "b"};
        QTest::newRow("blanks around operators")
                << "numpy >= 1.20 ,\t< 2 , scipy" << QStringList{"numpy >= 1.20,< 2", "scipy"};
        QTest::newRow("tab after comma") << "numpy>=1.20,\t<2" << QStringList{"numpy>=1.20,<2"};
        QTest::newRow("empty entries dropped") << " , numpy,, scipy ," << QStringList{"numpy", "scipy"};
        QTest::newRow("extras stay with their name")
                << "pkg[fast]>=1.0,<2.0, other" << QStringList{"pkg[fast]>=1.0,<2.0", "other"};
        QTest::newRow("operator with nothing before")
                << "<2, numpy" << QStringList{"<2", "numpy"};
        QTest::newRow("a name after a range")
                << "numpy<2,scipy>=1.10,!=1.11" << QStringList{"numpy<2", "scipy>=1.10,!=1.11"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void requiresLineIsSplitIntoRequirements()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        const QByteArray source = "# zs.kind: filter\n# zs.requires: " + line.toUtf8() + "\nimport sys\n";
        const ZScriptSpec spec = ZScriptSpec::fromSource(source, "s.py", QStringLiteral("/x/s.py"));
        QCOMPARE(spec.requirements, expected);
    }

    void joinedRangesAreAcceptedForPip_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("range") << "numpy>=1.20,<2" << QStringList{};
        QTest::newRow("range and extras") << "pkg[fast] >= 1.0 , < 2.0" << QStringList{};
        QTest::newRow("a path after a comma is still a path")
                << "numpy, ~/evil" << QStringList{"numpy,~/evil: paths are not accepted"};
        QTest::newRow("a bare version")
                << "<2" << QStringList{"<2: not a package name with an optional version"};
    }
    void joinedRangesAreAcceptedForPip()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, refused);
        QCOMPARE(ZPythonRequirement::refused(ZPythonRequirement::splitList(line)), refused);
    }

    void installedVersionMeetsSpecifiers_data()
    {
        QTest::addColumn<QString>("requirement");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("met");
        QTest::newRow("any version") << "numpy" << "1.24.2" << true;
        QTest::newRow("range met") << "numpy>=1.20,<2" << "1.24.2" << true;
        QTest::newRow("range, too new") << "numpy>=1.20,<2" << "2.0.0" << false;
        QTest::newRow("range, too old") << "numpy>=1.20,<2" << "1.19.5" << false;
        QTest::newRow("numbers, not text") << "numpy>=1.9" << "1.10" << true;
        QTest::newRow("trailing zeros") << "numpy==1.24" << "1.24.0" << true;
        QTest::newRow("equal") << "numpy==1.24.2" << "1.24.2" << true;
        QTest::newRow("not equal") << "numpy==1.24.2" << "1.24.3" << false;
        QTest::newRow("excluded") << "numpy!=1.24.2" << "1.24.2" << false;
        QTest::newRow("not excluded") << "numpy!=1.24.2" << "1.24.3" << true;
        QTest::newRow("wildcard") << "numpy==1.24.*" << "1.24.2" << true;
        QTest::newRow("wildcard, other minor") << "numpy==1.24.*" << "1.25.0" << false;
        QTest::newRow("excluded wildcard") << "numpy!=1.*" << "1.24.2" << false;
        QTest::newRow("compatible") << "numpy~=1.20" << "1.24.2" << true;
        QTest::newRow("compatible, next major") << "numpy~=1.20" << "2.0" << false;
        QTest::newRow("compatible patch") << "numpy~=1.24.1" << "1.24.2" << true;
        QTest::newRow("compatible patch, next minor") << "numpy~=1.24.1" << "1.25.0" << false;
        QTest::newRow("compatible needs two numbers") << "numpy~=1" << "1.0" << false;
        QTest::newRow("at most") << "numpy<=1.24.2" << "1.24.2" << true;
        QTest::newRow("greater") << "numpy>1.24" << "1.24.2" << true;
        QTest::newRow("greater, equal") << "numpy>1.24.2" << "1.24.2" << false;
        QTest::newRow("Debian local part") << "numpy==1.24.2" << "1.24.2+ds1" << true;
        QTest::newRow("greater, local of same") << "numpy>1.24.2" << "1.24.2+ds1" << false;
        QTest::newRow("greater, post of same") << "numpy>1.24.2" << "1.24.2.post1" << false;
        QTest::newRow("at least, post") << "numpy>=1.24.2" << "1.24.2.post1" << true;
        QTest::newRow("release candidate is older") << "numpy>=2" << "2.0rc1" << false;
        QTest::newRow("less, rc of the bound") << "numpy<2" << "2.0.0rc1" << false;
        QTest::newRow("less, rc of another") << "numpy<2" << "1.9rc1" << true;
        QTest::newRow("less than an rc") << "numpy<2.0rc2" << "2.0rc1" << true;
        QTest::newRow("dev before alpha") << "numpy>=2.0a1" << "2.0.dev3" << false;
        QTest::newRow("alpha before beta") << "numpy<2.0b1" << "2.0a9" << true;
        QTest::newRow("epoch wins") << "numpy>=5" << "1!1.0" << true;
        QTest::newRow("blanks") << "numpy >= 1.20 , < 2" << "1.24.2" << true;
        QTest::newRow("extras are not checked") << "numpy[full]" << "1.24.2" << false;
        QTest::newRow("installed version unreadable") << "numpy" << "unknown" << false;
        QTest::newRow("release number beyond 64 bits") << "numpy>=1" << "99999999999999999999.0" << false;
        QTest::newRow("epoch beyond int") << "numpy>=1" << "9999999999!1.0" << false;
        QTest::newRow("arbitrary equality left to pip") << "numpy===1.24.2" << "1.24.2" << false;
        QTest::newRow("not acceptable") << "numpy; rm -rf ~" << "1.24.2" << false;
    }
    void installedVersionMeetsSpecifiers()
    {
        QFETCH(QString, requirement);
        QFETCH(QString, installed);
        QFETCH(bool, met);
        QCOMPARE(ZPythonRequirement::isSatisfiedBy(requirement, installed), met);
    }

    void packageNamesCompareAsPipCompares_data()
    {
        QTest::addColumn<QString>("requirement");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "numpy" << "numpy";
        QTest::newRow("case and separators") << "Scikit_Image>=0.19" << "scikit-image";
        QTest::newRow("runs of separators") << "zope.._interface" << "zope-interface";
        QTest::newRow("extras") << "pkg[fast]==1" << "pkg";
        QTest::newRow("not acceptable") << "-e ." << "";
    }
    void packageNamesCompareAsPipCompares()
    {
        QFETCH(QString, requirement);
        QFETCH(QString, name);
        QCOMPARE(ZPythonRequirement::packageName(requirement), name);
    }
};

QTEST_MAIN(tst_ZPythonRequirements)
#include "tst_zpython_requirements.moc"
