#pragma once

// How a ZMPropertyCommand combines with the next one; 0 is the only mode in
// use: every command is its own step (a macro gathers a drag).
enum Mergeble {
    NotMergeable = 0,
};
