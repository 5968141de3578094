// The MP3 kit on the web: the browser decodes and plays (Web Audio's
// decodeAudioData and a buffer source, in os/web/web_audio.js), so there is
// no decoder thread. The commands keep their meaning: Open takes the music
// the page decodes as it arrives, Play resumes where the music stands, Stop
// returns it to the start, Pause holds it where it is, Seek moves it to
// offset / range of its length. "Ready" is posted at construction and so
// reaches the main loop like a message, as natively. The offline output
// (capture in the page) plays nothing and has no sound to write.
#include <cstdio>

#include "os/mp3_kit.h"

extern "C" {
int qm_audio_open(const char* path);
void qm_audio_play();
void qm_audio_stop();
void qm_audio_pause();
int qm_audio_heard(double* fraction, double* latency);
void qm_audio_seek(double fraction);
double qm_audio_frames_played();
}

namespace qm {

Mp3Kit::Mp3Kit(Output out, Poster post) : output(out), poster(std::move(post)) {
    if (poster) poster(this, NOTIFY_READY);
}

Mp3Kit::~Mp3Kit() {
    if (output == Output::Device && inputOpen) qm_audio_stop();
}

void Mp3Kit::Play() {
    if (output == Output::Device && inputOpen) qm_audio_play();
}

void Mp3Kit::Stop() {
    if (output == Output::Device && inputOpen) qm_audio_stop();
}

void Mp3Kit::Pause() {
    if (output == Output::Device && inputOpen) qm_audio_pause();
}

bool Mp3Kit::heardFraction(double& fraction, double& latencySeconds) {
    return output == Output::Device && inputOpen && qm_audio_heard(&fraction, &latencySeconds);
}

void Mp3Kit::SeekPosition(uint32_t offset, uint32_t range) {
    if (output == Output::Device && inputOpen && range != 0)
        qm_audio_seek(double(offset) / double(range));
}

void Mp3Kit::OpenInput(const std::string& path) {
    if (output != Output::Device) return;
    inputOpen = qm_audio_open(path.c_str()) != 0;
    if (!inputOpen) std::fprintf(stderr, "quillmara: cannot open the music %s\n", path.c_str());
}

void Mp3Kit::SetPlayerMode(uint32_t flags) {
    mode = flags;
}

// The browser schedules its own decoding.
void Mp3Kit::SetDecoderPriority(int level) {
    pendingPriority = level;
}

void Mp3Kit::dispatchNotification(uint32_t code) {
    if (code == NOTIFY_READY) onReady();
}

void Mp3Kit::setOfflineClock(std::function<double()> clock) {
    offlineClock = std::move(clock);
}

bool Mp3Kit::writeWav(const std::string& path, double, double) {
    std::fprintf(stderr, "quillmara: the page writes no sound file (%s)\n", path.c_str());
    return false;
}

std::vector<int16_t> Mp3Kit::renderOffline(double, long* sampleRate, bool* playable) {
    if (sampleRate) *sampleRate = rate;
    if (playable) *playable = false;
    return {};
}

uint64_t Mp3Kit::framesQueued() const {
    return output == Output::Device ? uint64_t(qm_audio_frames_played()) : 0;
}

}  // namespace qm
