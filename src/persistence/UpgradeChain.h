#pragma once
// The statement lists that build a database: the base list (version "0.2.0e") and the twenty-one
// upgrade steps after it. Statements and their order are what every stored file went through,
// so they never change; a new schema version is a new step at the end.
#include <string>
#include <vector>

namespace kestrin::UpgradeChain {

// The versions in chain order, "0.2.0e" first, "2.3.0" (the player's courses from codes) last.
const std::vector<std::string>& Versions();
const std::string& LatestVersion();
// Position of a version in the chain, -1 for any other text (exact, case-sensitive).
int IndexOf(const std::string& version);

// Drops, recreates and seeds every table at "0.2.0e".
std::vector<std::string> BaseStatements();
// The statements of one step, its version row last; empty for a name that is no step.
std::vector<std::string> StepStatements(const std::string& version);

// Doubles every apostrophe, for text inside a SQL literal of the fixed seed statements.
std::string Quote(const std::string& text);

}  // namespace kestrin::UpgradeChain
