#pragma once

// Texts the window and its batch worker share: the program's name, under which the window
// also runs the engine, and the status texts both show.
namespace parquo {

constexpr const char* ProgramName = "Parquo 2D";

constexpr const char* InitialisationFailedText = "Došlo je do pogreške pri inicijalizaciji algoritma.";

}  // namespace parquo
