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
};

QTEST_MAIN(tst_ZPythonRequirements)
#include "tst_zpython_requirements.moc"
