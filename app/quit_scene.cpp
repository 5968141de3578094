/*
 * Entering this scene stops the music, if there is a player, and then asks the program to quit.
 */
#include "app/quit_scene.h"

#include "app/demo.h"
#include "audio/music_player.h"
#include "platform/app_messages.h"

namespace qm {

void quitEnter(Demo& demo) {
    if (demo.player) demo.player->Stop();
    if (demo.messages) demo.messages->postQuit();
}

void quitFrame(Demo&) {}

void quitLeave(Demo&) {}

}  // namespace qm
