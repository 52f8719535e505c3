#pragma once
// Streaks behind boats in the air: one flight trail per boat, started by its take-off and faded by its
// landing (or its death).
class Boat;

namespace FlightTrails {

void Attach(Boat* boat);

}  // namespace FlightTrails
