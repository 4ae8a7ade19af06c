#pragma once
// How a navigation mesh is made from walkable triangles.

namespace sky {

struct NavMeshBuildSettings {
    float agentRadius = 2;     // the mesh keeps this far from open edges, metres
    float agentHeight = 2;     // clearance needed above the surface, metres
    float maxClimb = 0.9f;     // highest step an agent walks up, metres
    float maxSlope = 45;       // steepest walkable surface, degrees
    float cellSize = 0;        // horizontal voxel size, metres; 0 picks one from the size of the input
    float cellHeight = 0.2f;   // vertical voxel size, metres
    float maxEdgeLength = 12;  // polygon edges along borders are split beyond this, metres
};

}  // namespace sky
