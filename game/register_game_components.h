#pragma once

namespace volley {

// Registers every component type of the game, folder by folder.
void RegisterGameComponents();

void RegisterBoardComponents();
void RegisterSessionComponents();
void RegisterBallComponents();
void RegisterScreenComponents();
void RegisterFxComponents();

}  // namespace volley
