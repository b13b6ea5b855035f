#pragma once
#include <vector>

#include "platform/canvas/BaseMeshEffect.h"
#include "platform/canvas/UIVertex.h"
#include "platform/math/Color32.h"
#include "platform/math/Rect.h"
#include "platform/uiext/CUIBezierCurve.h"

namespace engine {
class RectTransform;
}

namespace engine::ui::extensions {

// The curved mesh modifier: bends its graphic's mesh between two reference Bezier
// curves (children of the graphic). The base rule uses a bottom curve (index 0)
// and a top curve (index 1), both evaluated along the width. Every rebuild, while
// active: the triangle stream is tessellated at `resolution`, each vertex mapped to
// GetBCurveSandwichSpacePoint of its position as fractions of the rect (while
// isCurved), and written back as positions, UV0 and indices with one colour for
// all vertices (the first incoming vertex colour, kept in lastColor). A rect
// without area draws nothing. Main thread only.
class CUIGraphic : public BaseMeshEffect {
public:
    CUIGraphic();

    // Serialized settings.
    bool isCurved = true;          // map vertices onto the curves (else only tessellate)
    bool isLockWithRatio = true;   // keep the control points at their rect fractions when the rect resizes
    float resolution = 5.0f;       // subdivisions per rect side a triangle spanning it gets
    std::vector<Handle<CUIBezierCurve>> refCurves;
    // Per curve, its control points as fractions of the rect (x / w + pivot.x, y / h + pivot.y, z).
    std::vector<std::vector<Vector3>> refCurvesControlRatioPoints;

    // What the mesh pass keeps between rebuilds.
    Color32 lastColor{0, 0, 0, 0};
    std::vector<UIVertex> lastVertexList;
    bool needModifyVertices = true;
    bool needUpdateColor = true;

    RectTransform* rectTransform() const;
    // The bent position for a point at (xTime, yTime) of the rect: bottom and top
    // curves evaluated at xTime, mixed by yTime.
    virtual Vector3 GetBCurveSandwichSpacePoint(float xTime, float yTime) const;
    // Makes the curves (children "BottomRefCurve" and "TopRefCurve") and their
    // ratios when missing, and routes their refresh to this graphic.
    virtual void ReportSet();
    // Puts the curves on the rect's bottom and top edges as straight lines.
    virtual void FixTextToRectTrans();
    // Rewrites the ratios from the current control points (nothing for a rect without area).
    void UpdateCurveControlPointRatios();
    // Moves the control points to their ratios of the current rect.
    void UpdateCurveControlPointPositions();
    // Asks the graphic for a new mesh.
    void Refresh();

    void ModifyMesh(VertexHelper& vh) override;
    using BaseMeshEffect::ModifyMesh;
    void OnRectTransformDimensionsChange() override;

    // Subdivides each triangle of stream so that a triangle spanning the whole
    // rect gets `resolution` parts per side; channels whose three corners share
    // their bits (packed values) are copied, the others interpolated. Stops growing
    // before the mesh vertex limit.
    static void Tessellate(std::vector<UIVertex>& stream, float resolution, const Rect& rect);

protected:
    // A child curve object named name at the graphic's origin, with a curve.
    CUIBezierCurve* CreateCurve(const char* name);
    // ReportSet's shared steps for curves named by names[i].
    void ReportSetCurves(const char* const* names, int count);

private:
    static std::vector<UIVertex>& SharedStream();
};

}  // namespace engine::ui::extensions
