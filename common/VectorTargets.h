// The instruction sets the vector paths can run on, so that tests can hold
// each of them against the portable forms.
#pragma once

#include <string>
#include <vector>

// Those the vector paths were built for and this machine runs, best first;
// one entry, "portable", in a build without vector paths.
std::vector<std::string> VectorTargetNames();

// Makes the vector paths run on the named one; an empty name gives back the
// machine's best.
void UseVectorTarget(const std::string& name);

// The one the vector paths run on now.
std::string VectorTargetInUse();
