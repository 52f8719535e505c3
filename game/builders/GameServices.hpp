#pragma once
// The game scene's services, built from the shipped assets: the session (with the shipped settings and
// database, and the time manager) and the audio service with the shipped sounds.
namespace HC::Core {
class AudioHandler;
class User;
}  // namespace HC::Core

HC::Core::User* BuildSession();
HC::Core::AudioHandler* BuildAudio();
