// Objects made by a GlDevice (surfaces, vertex buffers, material, light,
// viewport) keep a pointer back to it. Either side may go first: the device
// forgets a child that is destroyed, and a device that is destroyed first
// detaches its remaining children, which then work on their own memory only.
#pragma once

namespace qm {

class GlDevice;

class GlDeviceChild {
  public:
    explicit GlDeviceChild(GlDevice* device);
    virtual ~GlDeviceChild();
    GlDeviceChild(const GlDeviceChild&) = delete;
    GlDeviceChild& operator=(const GlDeviceChild&) = delete;

    // Called by the device's destructor while its GL context is current.
    virtual void deviceGone() { device = nullptr; }

  protected:
    GlDevice* device;
};

}  // namespace qm
