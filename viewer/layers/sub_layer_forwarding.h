/*
 * Makes a layer class act as a front for its parent layer by overriding its virtual methods. Each
 * override asks parent() at the time of the call and, when there is one, passes the call on to it.
 * Without a parent, settings fall back to Base, named explicitly so that the call cannot come back
 * to the override, while the working methods further down do nothing or return false or zeros. A
 * new virtual method of the base layer needs an override here too, or it would act on the
 * sub-layer's own state.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "foundation/point.h"
#include "viewer/layers/layer_abstract.h"

// A part of another layer, its ParentLayer, switched on and off on its own in the legend while
// the parent does the real work. Settings and state are the parent's (reading gives the
// parent's value, writing sets it); the work itself happens only through the parent, so a
// sub-layer without one draws, opens and projects nothing. Name, caption, tags, Active,
// Collapsed and the sub-layer links stay the sub-layer's own. Both kinds of sub-layer, plain and
// vector, are this over their base class.
template <class Base>
class SubLayerOf : public Base {
 public:
  // With a parent the caller gets the reference the parent handed out, not a copy, so a later
  // change of ParentLayer does not redirect it.
  const std::string& Path() const override {
    return parent() ? parent()->Path() : Base::Path();
  }
  // A write under a parent does not reach Base. Whatever Base held before is what the getter reads
  // once the parent is gone; the other forwarded setters work the same way, except SetViewer.
  void SetPath(const std::string& _value) override {
    if (parent()) parent()->SetPath(_value);
    else Base::SetPath(_value);
  }
  TGIS_Stream* Stream() const override { return parent() ? parent()->Stream() : Base::Stream(); }
  void SetStream(TGIS_Stream* _value) override {
    if (parent()) parent()->SetStream(_value);
    else Base::SetStream(_value);
  }
  const std::string& Comments() const override {
    return parent() ? parent()->Comments() : Base::Comments();
  }
  void SetComments(const std::string& _value) override {
    if (parent()) parent()->SetComments(_value);
    else Base::SetComments(_value);
  }
  // Tells a caller that writing a setting here changes the parent, and with it what the parent's
  // other sub-layers report.
  bool SettingsAreParents() const override { return parent() != nullptr; }
  bool IsLocked() const override { return parent() ? parent()->IsLocked() : Base::IsLocked(); }
  // Without a parent this is Base's state, which Open() of this class does not change, as it does
  // nothing then.
  bool IsOpened() const override { return parent() ? parent()->IsOpened() : Base::IsOpened(); }
  bool DirectMode() const override {
    return parent() ? parent()->DirectMode() : Base::DirectMode();
  }
  double Age() const override { return parent() ? parent()->Age() : Base::Age(); }
  TGIS_LayerSubTypeSet SubType() const override {
    return parent() ? parent()->SubType() : Base::SubType();
  }
  bool IsReadOnly() const override {
    return parent() ? parent()->IsReadOnly() : Base::IsReadOnly();
  }
  // The viewer is the sub-layer's own, and the parent's too when there is one.
  void SetViewer(TGIS_Viewer* _value) override {
    // The parent is told first, so it already has the viewer when Base::SetViewer runs.
    if (parent()) parent()->SetViewer(_value);
    Base::SetViewer(_value);
  }
  TGIS_Ini* ConfigFile() const override {
    return parent() ? parent()->ConfigFile() : Base::ConfigFile();
  }
  bool HideFromLegend() const override {
    return parent() ? parent()->HideFromLegend() : Base::HideFromLegend();
  }
  void SetHideFromLegend(bool _value) override {
    if (parent()) parent()->SetHideFromLegend(_value);
    else Base::SetHideFromLegend(_value);
  }
  // Sub-layers of one parent report the same order, so they cannot be stacked apart from each
  // other through it.
  int32_t ZOrder() const override { return parent() ? parent()->ZOrder() : Base::ZOrder(); }
  void SetZOrder(int32_t _value) override {
    if (parent()) parent()->SetZOrder(_value);
    else Base::SetZOrder(_value);
  }
  int32_t ZOrderEx() const override { return parent() ? parent()->ZOrderEx() : Base::ZOrderEx(); }
  void SetZOrderEx(int32_t _value) override {
    if (parent()) parent()->SetZOrderEx(_value);
    else Base::SetZOrderEx(_value);
  }
  bool UseConfig() const override { return parent() ? parent()->UseConfig() : Base::UseConfig(); }
  void SetUseConfig(bool _value) override {
    if (parent()) parent()->SetUseConfig(_value);
    else Base::SetUseConfig(_value);
  }
  int32_t CodePage() const override { return parent() ? parent()->CodePage() : Base::CodePage(); }
  void SetCodePage(int32_t _value) override {
    if (parent()) parent()->SetCodePage(_value);
    else Base::SetCodePage(_value);
  }
  int32_t OutCodePage() const override {
    return parent() ? parent()->OutCodePage() : Base::OutCodePage();
  }
  void SetOutCodePage(int32_t _value) override {
    if (parent()) parent()->SetOutCodePage(_value);
    else Base::SetOutCodePage(_value);
  }
  uint8_t Charset() const override { return parent() ? parent()->Charset() : Base::Charset(); }
  TGIS_MultiUser MultiUserMode() const override {
    return parent() ? parent()->MultiUserMode() : Base::MultiUserMode();
  }
  void SetMultiUserMode(TGIS_MultiUser _value) override {
    if (parent()) parent()->SetMultiUserMode(_value);
    else Base::SetMultiUserMode(_value);
  }
  // The section is handed out by pointer, so editing through it changes the parent's parameters
  // even though this method is const. The same holds for CurrentParams and for the reference from
  // ParamsList.
  TGIS_ParamsSection* Params() const override {
    return parent() ? parent()->Params() : Base::Params();
  }
  TGIS_ParamsSection* CurrentParams() const override {
    return parent() ? parent()->CurrentParams() : Base::CurrentParams();
  }
  void SetParams(const TGIS_ParamsSection& _value) override {
    if (parent()) parent()->SetParams(_value);
    else Base::SetParams(_value);
  }
  TGIS_ParamsList& ParamsList() const override {
    return parent() ? parent()->ParamsList() : Base::ParamsList();
  }
  const std::string& FileInfo() const override {
    return parent() ? parent()->FileInfo() : Base::FileInfo();
  }
  // This is the extent of the whole parent, not narrowed to the part the sub-layer stands for.
  // Writing an extent is not forwarded here but left to the derived class.
  const TGIS_Extent& Extent() const override {
    return parent() ? parent()->Extent() : Base::Extent();
  }
  const TGIS_Extent& ProjectedExtent() const override {
    return parent() ? parent()->ProjectedExtent() : Base::ProjectedExtent();
  }
  bool LabelsOnTop() const override {
    return parent() ? parent()->LabelsOnTop() : Base::LabelsOnTop();
  }
  void SetLabelsOnTop(bool _value) override {
    if (parent()) parent()->SetLabelsOnTop(_value);
    else Base::SetLabelsOnTop(_value);
  }
  bool IncrementalPaint() const override {
    return parent() ? parent()->IncrementalPaint() : Base::IncrementalPaint();
  }
  void SetIncrementalPaint(bool _value) override {
    if (parent()) parent()->SetIncrementalPaint(_value);
    else Base::SetIncrementalPaint(_value);
  }
  bool CachedPaint() const override {
    return parent() ? parent()->CachedPaint() : Base::CachedPaint();
  }
  void SetCachedPaint(bool _value) override {
    if (parent()) parent()->SetCachedPaint(_value);
    else Base::SetCachedPaint(_value);
  }
  int32_t Transparency() const override {
    return parent() ? parent()->Transparency() : Base::Transparency();
  }
  void SetTransparency(int32_t _value) override {
    if (parent()) parent()->SetTransparency(_value);
    else Base::SetTransparency(_value);
  }
  int32_t Addition() const override {
    return parent() ? parent()->Addition() : Base::Addition();
  }
  void SetAddition(int32_t _value) override {
    if (parent()) parent()->SetAddition(_value);
    else Base::SetAddition(_value);
  }
  TGIS_LayerDormantMode DormantMode() const override {
    return parent() ? parent()->DormantMode() : Base::DormantMode();
  }
  void SetDormantMode(TGIS_LayerDormantMode _value) override {
    if (parent()) parent()->SetDormantMode(_value);
    else Base::SetDormantMode(_value);
  }
  const std::string& ConfigName() const override {
    return parent() ? parent()->ConfigName() : Base::ConfigName();
  }
  void SetConfigName(const std::string& _value) override {
    if (parent()) parent()->SetConfigName(_value);
    else Base::SetConfigName(_value);
  }
  // The parent's rectification: the sub-layer's shapes are drawn, copied and measured through
  // it as the parent's are.
  TGIS_Transform* Transform() const override {
    return parent() ? parent()->Transform() : Base::Transform();
  }
  void SetTransform(std::unique_ptr<TGIS_Transform> _value) override {
    // Ownership moves along one branch only. A parent that takes the transform also shows it to
    // its other sub-layers, since they read Transform() from it.
    if (parent()) parent()->SetTransform(std::move(_value));
    else Base::SetTransform(std::move(_value));
  }
  // Follows the parents up, as a parent that is a sub-layer itself forwards again. Without a
  // parent the answer is this layer, not what Base would say.
  const TGIS_LayerAbstract* StoreLayer() const override {
    return parent() ? parent()->StoreLayer() : this;
  }
  TGIS_CSCoordinateSystem* CS() const override {
    return parent() ? parent()->CS() : Base::CS();
  }
  // Without a parent the system still goes to Base, unlike in SetCSByWKT, SetCSByEPSG and
  // SetCSByWKTFile, which then do nothing.
  void SetCS(TGIS_CSCoordinateSystem* _value) override {
    if (parent()) parent()->SetCS(_value);
    else Base::SetCS(_value);
  }

  // The work, through the parent only.
  void Open() override { if (parent()) parent()->Open(); }
  // The step moves the parent, and its other sub-layers go along with it.
  void Move(int32_t _step) override { if (parent()) parent()->Move(_step); }
  void MoveEx(int32_t _step) override { if (parent()) parent()->MoveEx(_step); }
  // Configuration is read and written for the parent as a whole, so calling this on two sub-layers
  // of one parent does the same work twice.
  void ReadConfig() override { if (parent()) parent()->ReadConfig(); }
  void RereadConfig() override { if (parent()) parent()->RereadConfig(); }
  void WriteConfig() override { if (parent()) parent()->WriteConfig(); }
  // Paints the parent, not a share of it, and does not look at the sub-layer's own Active.
  void Paint() override { if (parent()) parent()->Paint(); }
  // The && stops before the call when there is no parent, and false then says that nothing was
  // drawn.
  bool Draw() override { return parent() && parent()->Draw(); }
  void DrawEditingPoints() override { if (parent()) parent()->DrawEditingPoints(); }
  void PaintLabel() override { if (parent()) parent()->PaintLabel(); }
  void PaintChart() override { if (parent()) parent()->PaintChart(); }
  bool DrawLabel() override { return parent() && parent()->DrawLabel(); }
  bool DrawChart() override { return parent() && parent()->DrawChart(); }
  void RevertAll() override { if (parent()) parent()->RevertAll(); }
  // Saving covers the parent's data, including changes made through its other sub-layers.
  void SaveData() override { if (parent()) parent()->SaveData(); }
  void SaveAll() override { if (parent()) parent()->SaveAll(); }
  // Reports the parent's unsaved changes, to match SaveData and SaveAll, which save the parent;
  // alone there is nothing to save and the answer is false.
  bool MustSave() override { return parent() && parent()->MustSave(); }
  bool MustSaveData() override { return parent() && parent()->MustSaveData(); }
  void RecalcExtent() override { if (parent()) parent()->RecalcExtent(); }
  void RecalcProjectedExtent() override { if (parent()) parent()->RecalcProjectedExtent(); }
  // Lock and Unlock must meet the same parent: if ParentLayer changes in between, the first parent
  // stays locked and the second gets an Unlock it had no Lock for.
  void Lock() override { if (parent()) parent()->Lock(); }
  void Unlock() override { if (parent()) parent()->Unlock(); }
  // Without a parent the in-place forms leave the point as passed: (10, 20) stays (10, 20).
  void Project_Ref(TGIS_Point& _ptg) override { if (parent()) parent()->Project_Ref(_ptg); }
  void Unproject_Ref(TGIS_Point& _ptg) override { if (parent()) parent()->Unproject_Ref(_ptg); }
  void Project3D_Ref(TGIS_Point3D& _ptg) override { if (parent()) parent()->Project3D_Ref(_ptg); }
  // The points go to the parent in one call, so it can treat them as a batch.
  void Project3D_Array(std::span<TGIS_Point3D> _points) override {
    if (parent()) parent()->Project3D_Array(_points);
  }
  void Unproject3D_Ref(TGIS_Point3D& _ptg) override {
    if (parent()) parent()->Unproject3D_Ref(_ptg);
  }
  // Without a parent the forms that return a point give zeros, not the point passed: (10, 20)
  // becomes (0, 0), where Project_Ref would keep it. Callers that may meet a sub-layer without a
  // parent must not take the result for a position.
  TGIS_Point Project(const TGIS_Point& _ptg) override {
    return parent() ? parent()->Project(_ptg) : TGIS_Point{0, 0};
  }
  TGIS_Point3D Project3D(const TGIS_Point3D& _ptg) override {
    return parent() ? parent()->Project3D(_ptg) : TGIS_Point3D{0, 0, 0, 0};
  }
  TGIS_Point Unproject(const TGIS_Point& _ptg) override {
    return parent() ? parent()->Unproject(_ptg) : TGIS_Point{0, 0};
  }
  TGIS_Point3D Unproject3D(const TGIS_Point3D& _ptg) override {
    return parent() ? parent()->Unproject3D(_ptg) : TGIS_Point3D{0, 0, 0, 0};
  }
  // Waking and resting act on the parent, whose DormantMode() is also the one reported here.
  void Alive() override { if (parent()) parent()->Alive(); }
  void Dormant() override { if (parent()) parent()->Dormant(); }
  // Without a parent the answer is false and _new_path stays as passed.
  bool PreRecognize(const std::string& _path, std::string& _new_path) override {
    return parent() && parent()->PreRecognize(_path, _new_path);
  }
  void SetCSByWKT(const std::string& _wkt) override { if (parent()) parent()->SetCSByWKT(_wkt); }
  void SetCSByEPSG(int32_t _epsg) override { if (parent()) parent()->SetCSByEPSG(_epsg); }
  void SetCSByWKTFile(const std::string& _path) override {
    if (parent()) parent()->SetCSByWKTFile(_path);
  }

 protected:
  // Read afresh on each call, so a changed ParentLayer counts at once. The `this->` is needed
  // because the name comes from a base that depends on the template parameter. A chain of parents
  // must end, as a loop would make the forwarding recurse without end.
  TGIS_LayerAbstract* parent() const { return this->ParentLayer(); }
};
