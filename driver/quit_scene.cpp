/*
 * Ends the run on entry, skipping the music stop or the quit message when its link is null.
 */
#include "driver/quit_scene.h"

#include "driver/app_messages.h"
#include "driver/demo.h"
#include "driver/soundtrack.h"

namespace qm {

void quitEnter(Demo& demo) {
    if (demo.player) demo.player->Stop();
    if (demo.messages) demo.messages->postQuit();
}

void quitFrame(Demo&) {}

void quitLeave(Demo&) {}

}  // namespace qm
