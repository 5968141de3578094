// Row 1 of the scene table: entering it stops the music and ends the
// message loop; its frame and leave routines do nothing.
#pragma once

namespace qm {

class Demo;

void quitEnter(Demo& demo);
void quitFrame(Demo& demo);
void quitLeave(Demo& demo);

}  // namespace qm
