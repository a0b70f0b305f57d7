#pragma once

#include <pylon/PylonEmulator.h>

#include <string>
#include <vector>

namespace PylonEmu {

class EmuRegistry;

// One "*.pylonemu.json" file (the format is in PylonEmulator.h), read whole
// before anything of it is added: a file with a wrong entry adds nothing,
// and its error names the file, the entry and the key.
class EmuDescriptionFile
{
public:
    bool read(const std::string &path);
    const std::string &error() const { return m_error; }
    // Installs the layers and cameras read (the registry's lock held).
    void addTo(EmuRegistry &registry) const;

    const std::vector<TransportLayerDescription> &layers() const { return m_layers; }
    const std::vector<CameraDescription> &cameras() const { return m_cameras; }

private:
    std::vector<TransportLayerDescription> m_layers;
    std::vector<CameraDescription> m_cameras;
    std::string m_error;
};

} // namespace PylonEmu
