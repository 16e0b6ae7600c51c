#pragma once
// What the game tells the page (src/web/page/index.html): defined in WebMainLoop.cpp.
extern "C" {
/// The game has ended with this exit code: the page says so and keeps the save.
void barricade_game_ended(int code);
}
