#include "render/display.h"

namespace qm {

const char* ddErrorText(HRESULT result) {
    switch (result) {
        case DD_OK:
            return "The request completed successfully.";
        case DDERR_SURFACELOST:
            return "Access to the surface is refused because the surface memory is gone. The "
                   "DirectDrawSurface object representing this surface should have the "
                   "IDirectDrawSurface3::Restore method called on it. ";
        default:
            return "Unknown error.";
    }
}

const char* d3dErrorName(HRESULT result) {
    if (result == D3D_OK) return "D3D_OK";
    switch (result) {
#define QM_NAME(name, n) \
    case name:           \
        return #name;
        QM_D3D_RESULTS(QM_NAME)
#undef QM_NAME
        default:
            return "D3D : Unknown Error.";
    }
}

}  // namespace qm
