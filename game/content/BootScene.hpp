#pragma once
// The boot scene (build index 0): the ad service with its attribution start-up object and video overlay,
// which live for the whole process, and the loading screen with its bar and the consent panel.
class Loading;

Loading* BuildBootScene();
// The ad service alone (once per process; nothing when it exists): for runs that start in the game scene.
void BuildAdService();
