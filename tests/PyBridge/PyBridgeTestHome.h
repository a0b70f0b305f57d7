/*
 * Points the home directory, the XDG directories and the settings file into a temporary directory,
 * then creates the application configuration. The window and the plug-in loader are made on
 * request and stay owned here. The destructor takes down window, configuration and settings in the
 * reverse of the order in which they were set up.
 */
#pragma once

// A program-like set-up for the scripting tests: its own home and settings
// file, the real main window, and the extension loaded from its plug-in.

#include <MainWindow.h>
#include <ZAppWideConfiguration.h>
#include <ZExtension.h>
#include <ZSettingsFile.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPluginLoader>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

#include <memory>

class PyBridgeTestHome
{
public:
    PyBridgeTestHome()
    {
        // Set before the configuration and the window exist, so that paths they derive from these
        // variables fall inside the temporary directory.
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("ZsTest"));
        QCoreApplication::setApplicationName(QStringLiteral("PyBridgeTest"));
        ZSettingsFile::open(m_dir.filePath(QStringLiteral("settings.ini")));
        m_config = std::make_unique<ZAppWideConfiguration>();
        m_config->setSettingsStore(ZAppWideConfiguration::SettingsStore(1));
    }
    ~PyBridgeTestHome()
    {
        m_window.reset();
        m_config.reset();
        ZSettingsFile::close();
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    MainWindow *makeMainWindow()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->setup();
        m_window->resize(1200, 800);
        return m_window.get();
    }
    MainWindow *mainWindow() const { return m_window.get(); }
    void destroyMainWindow() { m_window.reset(); }

    // The extension object of the plug-in, not yet initialised.
    ZExtension *loadExtension(const QString &path)
    {
        m_loader = std::make_unique<QPluginLoader>(path);
        // instance() loads the library and gives null on failure; the cast passes that on, and
        // loader()->errorString() tells the reason. The plug-in owns the object, so callers must
        // not delete it.
        return qobject_cast<ZExtension *>(m_loader->instance());
    }
    QPluginLoader *loader() const { return m_loader.get(); }

    static bool write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A short write counts as a failure too.
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

private:
    // Declared first and so destroyed last: the directory is removed after the objects that may
    // use files in it.
    QTemporaryDir m_dir;
    std::unique_ptr<ZAppWideConfiguration> m_config;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QPluginLoader> m_loader;
};
