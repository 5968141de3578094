#pragma once

#include "tools/assetgen/font.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/manifest.h"

// One painter per family of pictures; each returns a picture of the entry's
// size. Entry::index tells a painter of a series which member to draw.
namespace assetgen {

Image paintGlyph(const Entry& e);
// The caption glyphs are cut from this font, painted at glyphWidthScale of
// their width because the cells are shown 4:3.
FontId glyphFont();
float glyphWidthScale();
Image paintMatrixGlyph(const Entry& e);
Image paintMatrixPanel(const Entry& e);
Image paintPicture(const Entry& e);
Image paintSlide(const Entry& e);
Image paintLens(const Entry& e);
Image paintOverlayLayer(const Entry& e);
Image paintTombstone(const Entry& e);
Image paintCityTexture(const Entry& e);
Image paintCarTexture(const Entry& e);
Image paintCemeteryTexture(const Entry& e);
Image paintCaveTexture(const Entry& e);
Image paintTowerTexture(const Entry& e);
Image paintTitleLogo(const Entry& e);
Image paintGroupLogo(const Entry& e);
Image paintIntroLogo(const Entry& e);
Image paintIris(const Entry& e);
Image paintBurst(const Entry& e);
Image paintScrollMask(const Entry& e);
Image paintBump(const Entry& e);
Image paintBumpInverted(const Entry& e);
Image paintEnvironment(const Entry& e);
Image paintLoadingScreen(const Entry& e);
Image paintWhite(const Entry& e);
Image paintChateau(const Entry& e);
Image paintCreature(const Entry& e);
Image paintWater(const Entry& e);
Image paintEndCard(const Entry& e);
Image paintCreditsArt(const Entry& e);
Image paintCreditsText(const Entry& e);
Image paintSphereBackdrop(const Entry& e);
Image paintIntroBackdrop(const Entry& e);
Image paintGargoyle(const Entry& e);
Image paintLightStreak(const Entry& e);
Image paintMetaMaps(const Entry& e);
Image paintExtra(const Entry& e);

// Outside the data folder: the set-up dialog's picture and the window icon.
Image paintDialogPicture(int width, int height);
Image paintIcon(int size);

}  // namespace assetgen
