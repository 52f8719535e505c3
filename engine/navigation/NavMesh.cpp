/*
 * Turns triangles into a walkable polygon mesh with Recast, then answers path and nearest-point
 * queries on it through Detour. Build runs the stages in a fixed order, each reading the product
 * of the one before, and packs the result into a single tile owned by the NavMesh. Queries first
 * snap their points to that mesh and work with the snapped positions. NavMeshAgent adds a
 * remembered position, which is the start of the paths it asks for.
 */
#include "engine/navigation/NavMesh.hpp"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Sizes the stack arrays in CalculatePath, for the polygons crossed and for the corners. A polygon
// list cut off at this length does not end on the goal's polygon, so the path is reported as
// partial.
constexpr int kMaxPathPolys = 512;
// Size of the node pool of one search; it limits how much of the mesh a search can explore.
constexpr int kMaxQueryNodes = 4096;
// Build puts this bit on walkable polygons and the query filter demands it, so the two must stay
// in step.
constexpr unsigned short kWalkFlag = 1;

// The warning is logged even when the caller passes no error string.
void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    Log::Warning("NavMesh: ", why);
}

// Owners for Recast's intermediate products, freed on every exit path.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Recast's free functions accept null, so this works no matter which stage the build stopped
    // at.
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

Vector3 FromArray(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace

const char* ToString(NavMeshPath::Status status) {
    switch (status) {
        case NavMeshPath::Status::PathComplete:
            return "PathComplete";
        case NavMeshPath::Status::PathPartial:
            return "PathPartial";
        case NavMeshPath::Status::PathInvalid:
            return "PathInvalid";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an int.
    return "PathInvalid";
}

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // The query refers to the mesh, so it is freed first. Freeing the mesh also releases the
    // packed tile data, which it owns through DT_TILE_FREE_DATA.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
NavMesh::~NavMesh() = default;

// Validates the input, converts the settings to cells, voxelises the triangles, and reduces the
// voxels to regions, contours, polygons and finally Detour data. Each failure reports through Fail
// and returns nullptr, with RecastScratch freeing the products made so far.
std::shared_ptr<NavMesh> NavMesh::Build(const std::vector<Vector3>& vertices,
                                        const std::vector<int>& triangles, const NavMeshBuildSettings& s,
                                        std::string* error) {
    if (vertices.empty() || triangles.size() < 3 || triangles.size() % 3 != 0) {
        Fail(error, "no triangles to build from");
        return nullptr;
    }
    // Written as a negated comparison so that NaN cell sizes are rejected too. The upper limit on
    // vertsPerPoly is the fixed size of Detour's polygon arrays.
    if (!(s.cellSize > 0.01f && s.cellHeight > 0.01f) || s.vertsPerPoly < 3 ||
        s.vertsPerPoly > DT_VERTS_PER_POLYGON) {
        Fail(error, "unusable build settings");
        return nullptr;
    }
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    // Recast indexes the vertex array without checking, so a bad index must be caught before any
    // stage runs.
    for (int index : triangles)
        if (index < 0 || index >= nv) {
            Fail(error, "a triangle index is out of range");
            return nullptr;
        }
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        verts[i * 3 + 0] = vertices[i].x;
        verts[i * 3 + 1] = vertices[i].y;
        verts[i * 3 + 2] = vertices[i].z;
    }
    // Recast marks a triangle walkable by the normal (v1 - v0) x (v2 - v0); for a triangle that runs
    // clockwise seen from above in our left-handed world that normal points up, so the indices pass
    // through unchanged.
    const int* tris = triangles.data();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent is never taken to be smaller
    // or more able than asked. With the defaults, a climb of 0.9 / 0.2 = 4.5 becomes 4 cells and a
    // radius of 0.5 / 0.3 = 1.67 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLen / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square in cells while Recast wants an area: 8 becomes 64
    // cells and 20 becomes 400.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // The setting counts cells, so 6 at cell size 0.3 samples every 1.8 units; below 0.9 sampling
    // is switched off.
    cfg.detailSampleDist = s.detailSampleDist < 0.9f ? 0 : cfg.cs * s.detailSampleDist;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // A cell of margin on every side: flat or vertical data would otherwise give a grid of width 0,
    // which Recast does not check and crashes on.
    for (int a = 0; a < 3; ++a) {
        cfg.bmin[a] -= a == 1 ? cfg.ch : cfg.cs;
        cfg.bmax[a] += a == 1 ? cfg.ch : cfg.cs;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits so that it cannot overflow int. The limit of 2^26 columns
    // admits a grid of 8192 x 8192 but nothing larger.
    if (static_cast<long long>(cfg.width) * cfg.height > (1LL << 26)) {
        Fail(error, "the floor is too large for the cell size");
        return nullptr;
    }

    // False turns off Recast's own logging and timers; failures are reported through Fail.
    rcContext ctx(false);
    RecastScratch rs;
    rs.solid = rcAllocHeightfield();
    if (!rs.solid ||
        !rcCreateHeightfield(&ctx, *rs.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "cannot allocate the height field");
        return nullptr;
    }
    // Areas start at 0, Recast's unwalkable area, and the marking step changes only triangles that
    // are flat enough.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris, nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris, areas.data(), nt, *rs.solid, cfg.walkableClimb)) {
        Fail(error, "cannot rasterise the triangles");
        return nullptr;
    }
    // The order matters: this filter makes low obstacles such as kerbs walkable, and the ledge
    // filter must run after it or its verdict on those spans would be overridden.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rs.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rs.solid);

    rs.chf = rcAllocCompactHeightfield();
    if (!rs.chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rs.solid, *rs.chf)) {
        Fail(error, "cannot build the compact height field");
        return nullptr;
    }
    // Eroding by the agent's radius first lets later queries treat the agent as a point. The
    // regions are grown from the distance field, so that has to be built before them.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rs.chf) || !rcBuildDistanceField(&ctx, *rs.chf) ||
        !rcBuildRegions(&ctx, *rs.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "cannot build the walkable regions");
        return nullptr;
    }
    rs.cset = rcAllocContourSet();
    if (!rs.cset || !rcBuildContours(&ctx, *rs.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rs.cset)) {
        Fail(error, "cannot trace the region contours");
        return nullptr;
    }
    if (rs.cset->nconts == 0) {
        Fail(error, "no walkable surface in the triangles");
        return nullptr;
    }
    rs.pmesh = rcAllocPolyMesh();
    if (!rs.pmesh || !rcBuildPolyMesh(&ctx, *rs.cset, cfg.maxVertsPerPoly, *rs.pmesh)) {
        Fail(error, "cannot build the polygon mesh");
        return nullptr;
    }
    rs.dmesh = rcAllocPolyMeshDetail();
    if (!rs.dmesh || !rcBuildPolyMeshDetail(&ctx, *rs.pmesh, *rs.chf, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *rs.dmesh)) {
        Fail(error, "cannot build the detail mesh");
        return nullptr;
    }
    // Polygon vertices are 16-bit indices with 0xffff reserved as the empty mark, so the vertex
    // count must stay below it.
    if (rs.pmesh->npolys == 0 || rs.pmesh->nverts >= 0xffff) {
        Fail(error, rs.pmesh->npolys == 0 ? "no walkable polygons" : "too many vertices for one tile");
        return nullptr;
    }
    // The filter passes only polygons that share a bit with its include flags, so a flag of 0
    // makes a polygon impassable.
    for (int i = 0; i < rs.pmesh->npolys; ++i)
        rs.pmesh->flags[i] = rs.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = rs.pmesh->verts;
    params.vertCount = rs.pmesh->nverts;
    params.polys = rs.pmesh->polys;
    params.polyAreas = rs.pmesh->areas;
    params.polyFlags = rs.pmesh->flags;
    params.polyCount = rs.pmesh->npolys;
    params.nvp = rs.pmesh->nvp;
    params.detailMeshes = rs.dmesh->meshes;
    params.detailVerts = rs.dmesh->verts;
    params.detailVertsCount = rs.dmesh->nverts;
    params.detailTris = rs.dmesh->tris;
    params.detailTriCount = rs.dmesh->ntris;
    // Detour takes the agent's size in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // Polygon vertices are stored as cell steps from bmin, so the bounds must come from the same
    // mesh.
    rcVcopy(params.bmin, rs.pmesh->bmin);
    rcVcopy(params.bmax, rs.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        Fail(error, "cannot pack the navigation data");
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<NavMesh> result(new NavMesh());
    Impl& impl = *result->impl_;
    impl.mesh = dtAllocNavMesh();
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        // With no mesh to take ownership of the tile data, it must be freed here.
        if (!impl.mesh) dtFree(navData);
        Fail(error, "cannot initialise the navigation mesh");
        return nullptr;
    }
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, kMaxQueryNodes))) {
        Fail(error, "cannot initialise the path query");
        return nullptr;
    }
    impl.filter.setIncludeFlags(kWalkFlag);
    impl.filter.setExcludeFlags(0);
    // These include the cell of margin added above, so they are slightly larger than the input's
    // own bounds.
    result->boundsMin_ = FromArray(rs.pmesh->bmin);
    result->boundsMax_ = FromArray(rs.pmesh->bmax);
    return result;
}

// Tile slots that are not in use have no header and are skipped.
int NavMesh::PolygonCount() const {
    const dtNavMesh* m = impl_->mesh;
    int count = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

// Snaps both ends, finds the chain of polygons between them, then pulls a straight line through
// that chain to get the corners. The path is cleared first, so every early return leaves it
// invalid and empty. Although const, it uses the query's shared search state, so calls on one
// NavMesh must not run at the same time.
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const {
    path.ClearCorners();
    const float ext[3] = {searchExtent.x, searchExtent.y, searchExtent.z};
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    dtNavMeshQuery* q = impl_->query;
    // Detour reports success with a reference of 0 when the box holds no polygon, so both results
    // are tested.
    if (dtStatusFailed(q->findNearestPoly(start, ext, &impl_->filter, &startRef, startPos)) || !startRef)
        return false;
    if (dtStatusFailed(q->findNearestPoly(end, ext, &impl_->filter, &endRef, endPos)) || !endRef)
        return false;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st =
        q->findPath(startRef, endRef, startPos, endPos, &impl_->filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Comparing the last polygon with the goal's also catches a list that stopped short without
    // the partial bit.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    if (partial) {
        float clamped[3];
        // The goal lies outside the chain here, so the end is moved to the nearest point of the
        // last polygon reached.
        if (dtStatusFailed(q->closestPointOnPoly(polys[npolys - 1], endPos, clamped, nullptr))) return false;
        dtVcopy(endPos, clamped);
    }
    float straight[kMaxPathPolys * 3];
    unsigned char flags[kMaxPathPolys];
    dtPolyRef refs[kMaxPathPolys];
    int nstraight = 0;
    // The corners include the start and the end; flags and refs are filled but not used.
    st = q->findStraightPath(startPos, endPos, polys, npolys, straight, flags, refs, &nstraight,
                             kMaxPathPolys);
    if (dtStatusFailed(st) || nstraight == 0) return false;
    path.corners.reserve(static_cast<size_t>(nstraight));
    for (int i = 0; i < nstraight; ++i)
        path.corners.push_back(FromArray(&straight[i * 3]));
    path.status = partial ? NavMeshPath::Status::PathPartial : NavMeshPath::Status::PathComplete;
    return true;
}

bool NavMesh::SamplePosition(Vector3 source, float maxDistance, Vector3& hit) const {
    // The negated test refuses NaN as well as negative distances. On every false return hit is
    // left untouched.
    if (!(maxDistance >= 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    const float p[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(p, ext, &impl_->filter, &ref, nearest)) || !ref)
        return false;
    Vector3 n = FromArray(nearest);
    // The search box is a cube; the answer must also lie inside the sphere of that radius.
    if ((n - source).sqrMagnitude() > maxDistance * maxDistance) return false;
    hit = n;
    return true;
}

// The vertical search extent serves as the snapping radius in all directions, 4 units by default.
// Out of reach, the raw position is kept and the agent counts as off the mesh.
void NavMeshAgent::set_nextPosition(Vector3 position) {
    Vector3 snapped;
    onMesh_ = navMesh && navMesh->SamplePosition(position, navMesh->searchExtent.y, snapped);
    nextPosition_ = onMesh_ ? snapped : position;
}

bool NavMeshAgent::Warp(Vector3 position) {
    set_nextPosition(position);
    return onMesh_;
}

// Starts from the agent's remembered position, not the body's transform, so the owner must update
// that position first.
bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
    if (!navMesh) {
        path.ClearCorners();
        return false;
    }
    return navMesh->CalculatePath(nextPosition_, target, path);
}

}  // namespace engine
