#pragma once
// The game's scenes, built by code: index 0 "Loading" (boot) and index 1 "Game" (one load per level).
namespace HC::Core {
class AudioHandler;
class User;
}  // namespace HC::Core

// Puts "Loading" and "Game" in the scene manager's build list.
void RegisterGameScenes();

// The builders themselves, for tests and tools that build one scene on its own.
void BuildLoadingScene();
void BuildGameScene();

// The parts of the game scene, in the order it builds them: the session (with the shipped settings and
// database, and the time manager), the camera rig (BuildCameras, game/builders/RaceScene.hpp), the audio
// service with the shipped sounds.
HC::Core::User* BuildSession();
HC::Core::AudioHandler* BuildAudio();
