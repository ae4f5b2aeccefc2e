// The rate a play-test runs the game at: the display's refresh rate, since
// frames beyond it are never seen, and an uncapped game makes thousands of
// passes a second that the replay of its run must then go through again.
#pragma once

// The cap for tarrow --fps: the display's refresh rate, as the library
// tells it or else as the X server's video mode gives it, or
// usual_refresh_rate when neither tells a plausible one.
int play_test_fps();

const int usual_refresh_rate = 60;

// The cap for a reported rate in Hz (0 when none was reported): the rate
// rounded when a display could have it, usual_refresh_rate when not.
int fps_for_rate(double reported);

// The refresh rate of a video mode: its pixel clock in kHz over the pixels
// of a whole frame, blanking included; 0 when the mode says nothing.
double mode_refresh_rate(int dot_clock_khz, int htotal, int vtotal);
