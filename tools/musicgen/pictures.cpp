/*
 * Draws a stretch of the mix into an RGB image in memory and saves it as a PNG through libpng.
 * Both pictures map each column to an equal slice of the view's time; the waveform scans the
 * samples of that slice, the spectrogram transforms a window around its middle. They read the
 * music channels only, not the separate hit channels, and expect them to hold kSongFrames samples.
 */
#include "tools/musicgen/pictures.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "tools/musicgen/constants.h"
#include "tools/musicgen/fft.h"

namespace musicgen {
namespace {

// Rows run from the top, three bytes per pixel, and the picture starts black.
struct Image {
    int width, height;
    std::vector<unsigned char> rgb;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
    void put(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        // Drops pixels outside the picture, so drawing code need not clip: a peak of 1.5 in the
        // upper lane reaches up to row -30.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// Errors inside libpng jump back to the setjmp below, which frees the structures and the file
// before throwing. The pointers are set before setjmp and not changed after it, so they are still
// valid when the jump lands.
void savePng(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("Can't write picture [" + path + "]");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("Can't encode picture [" + path + "]");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only here, so a full disk can show up as late as this.
    if (std::fclose(file) != 0) throw std::runtime_error("Can't write picture [" + path + "]");
}

// Time ticks: a faint line each second when a column is short enough, a
// brighter one every ten seconds.
void drawTicks(Image& image, const View& view, int top, int bottom) {
    const double perColumn = (view.to - view.from) / image.width;
    for (int x = 0; x < image.width; ++x) {
        const double t0 = view.from + x * perColumn, t1 = t0 + perColumn;
        // A column gets a tick when a multiple falls inside it: from 9.97 to 10.03 s the
        // quotient's floor goes from 0 to 1.
        const bool ten = std::floor(t1 / 10.0) != std::floor(t0 / 10.0);
        // At 1760 columns the second lines appear for views shorter than 176 s.
        const bool one = perColumn < 0.1 && std::floor(t1) != std::floor(t0);
        if (!ten && !one) continue;
        // Ten-second lines are solid, second lines set every third pixel.
        for (int y = top; y < bottom; y += ten ? 1 : 3)
            image.put(x, y, 90, 90, ten ? 140 : 90);
    }
}

// Dark blue through purple and orange to pale yellow.
void heat(float v, unsigned char& r, unsigned char& g, unsigned char& b) {
    // Sample values as r, g, b: 0 gives 0, 0, 63; 0.5 gives 178, 0, 127; 1 gives 255, 255, 216.
    v = std::clamp(v, 0.0f, 1.0f);
    r = static_cast<unsigned char>(255.0f * std::clamp(1.6f * v - 0.1f, 0.0f, 1.0f));
    g = static_cast<unsigned char>(255.0f * std::clamp(2.0f * v - 1.0f, 0.0f, 1.0f));
    b = static_cast<unsigned char>(
        255.0f * std::clamp(0.25f + 1.2f * v - 2.2f * v * v + 1.6f * v * v * v, 0.0f, 1.0f));
}

}  // namespace

void writeWaveform(const StereoBuffer& mix, const View& view, const std::string& path) {
    const int lane = 120;
    Image image(view.width, 2 * lane + 10);
    const double perColumn = (view.to - view.from) / view.width;
    drawTicks(image, view, 0, image.height);
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<float>& s = ch == 0 ? mix.left : mix.right;
        // The lanes are centred on rows 60 and 190, with a gap of 10 rows between them.
        const int mid = ch * (lane + 10) + lane / 2;
        for (int x = 0; x < view.width; ++x) {
            // The end of one column is the start of the next, so no sample is skipped or counted
            // twice. Past the end of the song both limits meet and the column is empty.
            const std::size_t a = std::min(frameAt(view.from + x * perColumn), kSongFrames);
            const std::size_t b = std::min(frameAt(view.from + (x + 1) * perColumn), kSongFrames);
            // Starting from zero ties the bar to the centre line, even when all samples of the
            // column have one sign.
            float lo = 0.0f, hi = 0.0f;
            double sum = 0.0;
            for (std::size_t i = a; i < b; ++i) {
                lo = std::min(lo, s[i]);
                hi = std::max(hi, s[i]);
                sum += static_cast<double>(s[i]) * s[i];
            }
            const float rms =
                b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
            // Rows grow downwards, so the highest sample has the smaller y: 0.5 lies 30 rows above
            // the centre.
            const int yHi = mid - static_cast<int>(hi * lane / 2),
                      yLo = mid - static_cast<int>(lo * lane / 2);
            for (int y = yHi; y <= yLo; ++y)
                image.put(x, y, 70, 150, 220);
            // Drawn after the peak bar, so the brighter RMS core stays on top.
            const int r = static_cast<int>(rms * lane / 2);
            for (int y = mid - r; y <= mid + r; ++y)
                image.put(x, y, 200, 230, 255);
            image.put(x, mid - lane / 2, 160, 40, 40);  // full scale
            image.put(x, mid + lane / 2, 160, 40, 40);
        }
    }
    savePng(image, path);
}

void writeSpectrogram(const StereoBuffer& mix, const View& view, const std::string& path) {
    constexpr std::size_t kSize = 4096;
    constexpr int kHeight = 360;
    constexpr double kLow = 30.0, kHigh = 16000.0;
    Image image(view.width, kHeight);
    const double perColumn = (view.to - view.from) / view.width;
    std::vector<std::complex<float>> bins(kSize);
    const std::vector<float> window = hannWindow(kSize);
    for (int x = 0; x < view.width; ++x) {
        const std::size_t centre = frameAt(view.from + (x + 0.5) * perColumn);
        for (std::size_t i = 0; i < kSize; ++i) {
            // Signed, because the window reaches before the song near its start: centre 0 begins
            // at -2048. Frames outside the song count as silence.
            const std::ptrdiff_t f =
                static_cast<std::ptrdiff_t>(centre + i) - static_cast<std::ptrdiff_t>(kSize / 2);
            float v = 0.0f;
            if (f >= 0 && static_cast<std::size_t>(f) < kSongFrames)
                v = 0.5f * (mix.left[f] + mix.right[f]);
            bins[i] = {v * window[i], 0.0f};
        }
        fft(bins);
        for (int y = 0; y < kHeight; ++y) {
            // Each row covers an equal frequency ratio: the bottom one starts at 30 Hz, the top
            // one ends at 16 kHz.
            const double hz0 =
                kLow * std::pow(kHigh / kLow, static_cast<double>(kHeight - 1 - y) / kHeight);
            const double hz1 =
                kLow * std::pow(kHigh / kLow, static_cast<double>(kHeight - y) / kHeight);
            // Bins are about 10.8 Hz apart. The bottom row, 30 to 30.5 Hz, falls inside bin 2 and
            // takes just that one, while the top row spans about 26 bins and shows the strongest,
            // so a narrow tone is not averaged away.
            const std::size_t k0 = static_cast<std::size_t>(hz0 * kSize / kSampleRate);
            const std::size_t k1 =
                std::max(k0 + 1, static_cast<std::size_t>(hz1 * kSize / kSampleRate));
            float power = 0.0f;
            for (std::size_t k = k0; k < k1 && k < kSize / 2; ++k)
                power = std::max(power, std::norm(bins[k]));
            // A full-scale sine under a Hann window peaks near kSize / 4 in an unscaled transform,
            // which this division puts at 0 dB. The small term keeps the logarithm finite in
            // silence, at -120 dB.
            const float db = 10.0f * std::log10(power / (kSize * kSize / 16.0f) + 1e-12f);
            unsigned char r, g, b;
            // The colours span -90 to -10 dB.
            heat((db + 90.0f) / 80.0f, r, g, b);
            image.put(x, y, r, g, b);
        }
    }
    // Comes after the columns, which would otherwise paint over the ticks.
    drawTicks(image, view, 0, 6);
    savePng(image, path);
}

}  // namespace musicgen
