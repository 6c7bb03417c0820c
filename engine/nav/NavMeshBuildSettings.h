// The numbers a navigation mesh is baked with: the agent it is made for and the voxel grid it is
// rasterised on. Distances are in world units, angles in degrees.
#pragma once

namespace engine {

struct NavMeshBuildSettings {
    // Walkable surfaces are shrunk by the radius, and carved obstacles grown by it, so an agent's
    // centre on the mesh keeps its body clear of walls. [Limit: > 0]
    float agentRadius = 0.5f;
    // Space an agent needs above a surface to stand on it. [Limit: > 0]
    float agentHeight = 2.0f;
    // Highest ledge an agent steps up or down without a ramp. [Limit: >= 0]
    float agentClimb = 0.4f;
    // Steepest walkable slope. [Limit: 0 to 90]
    float agentSlope = 45.0f;
    // Horizontal voxel size; 0 picks half the agent radius, clamped to [0.05, 0.5]. Smaller
    // voxels follow edges more closely and bake more slowly. [Limit: >= 0]
    float cellSize = 0.0f;
    // Vertical voxel size. The mesh lies up to one voxel height above the surfaces it is baked
    // from. [Limit: > 0]
    float cellHeight = 0.1f;
    // Tile edge in voxels. A carved obstacle rebuilds only the tiles it touches, so small tiles
    // make an obstacle change cheap; each tile also keeps a border, so too small wastes work.
    // [Limit: 16 to 128]
    int tileSize = 48;
    // Longest polygon edge along the mesh border, in world units; 0 for no limit.
    float maxEdgeLength = 12.0f;
    // How far a simplified border may stray from the voxel outline, in voxels.
    float maxSimplificationError = 1.3f;
    // Room reserved in the mesh's obstacle table: at least this many, and always the obstacles
    // present at the bake and an eighth more (at least 64). The table doubles when the scene
    // outgrows it; there is no limit on obstacles. [Limit: >= 0]
    int obstacleCapacity = 0;
};

}  // namespace engine
