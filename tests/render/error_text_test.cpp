/*
 * Checks the two lookups that turn a result code into text, ddErrorText for DirectDraw sentences
 * and d3dErrorName for Direct3D names. Texts are compared exactly, down to a trailing space or
 * colon. The DirectDraw list is walked whole through the QM_DD_RESULTS macro, and codes that a
 * lookup does not know must give its fixed fallback text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "d3d/d3d_results.h"
#include "render/display.h"

namespace qm {
namespace {

TEST(ErrorText, TellingRowsAreExact) {
    EXPECT_STREQ(ddErrorText(DD_OK), "The request completed successfully.");
    EXPECT_STREQ(ddErrorText(DDERR_SURFACELOST),
                 "Access to the surface is refused because the surface memory is gone. The "
                 "DirectDrawSurface object representing this surface should have the "
                 "IDirectDrawSurface3::Restore method called on it. ");
}

TEST(ErrorText, EveryDirectDrawResultHasItsOwnSentence) {
    std::set<std::string> seen{ddErrorText(DD_OK)};
// Expanded once for each row of the list. The insert reports false when the sentence is already in
// the set, so two codes sharing one text fail under the name of the second. DD_OK goes in
// beforehand and must not be repeated either.
#define QM_CHECK(name, n)                                           \
    {                                                               \
        const std::string text = ddErrorText(name);                 \
        EXPECT_NE(text, "Unknown error.") << #name;                 \
        EXPECT_TRUE(seen.insert(text).second) << #name << " again"; \
    }
    // The final count of 108 is the sentence of DD_OK plus 107 from this list, so adding or
    // removing a row means changing that number.
    QM_DD_RESULTS(QM_CHECK)
#undef QM_CHECK
    EXPECT_EQ(seen.size(), 108u);
}

TEST(ErrorText, OtherCodesAreUnknown) {
    for (HRESULT code : {HRESULT(1), HRESULT(-1), HRESULT(0x88760000u + 108), D3DERR_INVALID_DEVICE,
                         D3DERR_NOCURRENTVIEWPORT}) {
        EXPECT_STREQ(ddErrorText(code), "Unknown error.") << code;
    }
    for (HRESULT code :
         {HRESULT(1), HRESULT(-1), HRESULT(0x88770000u + 55), DDERR_GENERIC, DDERR_SURFACELOST}) {
        EXPECT_STREQ(d3dErrorName(code), "D3D : Unknown Error.") << code;
    }
}

struct NameCase {
    HRESULT code;
    const char* name;
};

TEST(ErrorText, Direct3DNames) {
    const NameCase cases[] = {
        {D3D_OK, "D3D_OK"},
        {D3DERR_BADMAJORVERSION, "D3DERR_BADMAJORVERSION"},
        {D3DERR_INVALID_DEVICE, "D3DERR_INVALID_DEVICE"},
        {D3DERR_TEXTURE_BADSIZE, "D3DERR_TEXTURE_BADSIZE"},
        {D3DERR_LIGHT_SET_FAILED, "D3DERR_LIGHT_SET_FAILED:"},
        {D3DERR_LIGHTHASVIEWPORT, "D3DERR_LIGHTHASVIEWPORT"},
        {D3DERR_NOCURRENTVIEWPORT, "D3DERR_NOCURRENTVIEWPORT"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(d3dErrorName(c.code), c.name);
}

}  // namespace
}  // namespace qm
