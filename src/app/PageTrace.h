// The page's test mode (?trace=1): zorble-sim's trace of every pass, draw calls included,
// written to /trace.jsonl in the module's memory file system for the browser tests to read.
#pragma once

void StartPageTrace();
