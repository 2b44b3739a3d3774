// AST_HostFly.h - installs the arcade game's host that drives the real fly screen, model,
// sounds and pilot profile (AST_HostFly.cpp).
#pragma once

// Installs (true) or removes (false) the fly screen's host.
void InstallAsteroidsFlyHost(bool install);
