// Kinds of snap candidates: bit values, so that a set of kinds is a mask.
#pragma once

namespace slx {

enum DragInfoType : int {
    /// Left and right edge of another element (its top-left and bottom-right anchor).
    ObjectEdgeX = 1,
    /// Top and bottom edge of another element.
    ObjectEdgeY = 2,
    RegionCenterX = 16,
    RegionCenterY = 32,
    RegionEdgeX = 64,
    RegionEdgeY = 128,
    ObjectCenterX = 256,
    ObjectCenterY = 512,
};

/// Masks of DragInfoType values used by the controllers.
enum DragInfoMask : int {
    AllEdges = ObjectEdgeX | ObjectEdgeY | RegionEdgeX | RegionEdgeY,
    RegionCenters = RegionCenterX | RegionCenterY,
    AllCenters = RegionCenters | ObjectCenterX | ObjectCenterY,
    EdgesY = ObjectEdgeY | RegionEdgeY,
    EdgesX = ObjectEdgeX | RegionEdgeX,
};

/// Whether the type locks a vertical line (a common x).
inline bool IsXType(int type)
{
    return (type & (ObjectEdgeX | RegionCenterX | RegionEdgeX | ObjectCenterX)) != 0;
}

} // namespace slx
