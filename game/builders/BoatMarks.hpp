#pragma once
// The marks a boat leaves on the slide: scuffs where it scrapes a wall, a foam ring where it lands from
// a ramp flight. The scene's decal manager (with a small budget) holds the paint.
class Boat;

namespace BoatMarks {

// Once per race scene: the decal manager the marks paint through.
void CreateManager();
void Attach(Boat* boat);
// Once per race scene, after the cameras: a tap on the slide while the start screen waits paints a
// splash there (the decal shooter); it stops when the race starts.
void CreateTapPaint();

}  // namespace BoatMarks
