/*
 * Answers for a build without vector paths: its one set is "portable", and requests change
 * nothing.
 */
#include "common/VectorTargets.h"

std::vector<std::string> VectorTargetNames() { return {"portable"}; }

void UseVectorTarget(const std::string&) {}

std::string VectorTargetInUse() { return "portable"; }
