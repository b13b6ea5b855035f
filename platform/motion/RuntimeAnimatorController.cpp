/*
 * Builds an animator's state machine from a JSON description and looks up its states and
 * parameters by name hash. FromJson reads the parameters, then the layers with their states, and
 * only then the transitions, because ReadTransition turns the names they use into indexes into
 * those finished lists. The helpers report a bad description by throwing, and FromJson catches
 * this in one place and returns null with a message. A caller therefore gets a complete controller
 * or none.
 */
#include "platform/motion/RuntimeAnimatorController.h"

#include <algorithm>

#include "platform/motion/Animator.h"
#include "platform/motion/MotionJson.h"
#include "platform/motion/StateMachineBehaviour.h"

namespace engine {

using namespace motionjson;

// A linear search by short name hash. FromJson refuses two states of a layer with equal hashes, so
// in a controller it built the first match is the only one. Callers must test for -1 before using
// the result as an index.
int AnimatorControllerLayer::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Clips are compared by pointer, not by name, so two objects with the same name are both listed.
// States without a clip are skipped: Idle with none and two states sharing "open" give one entry.
// The list is built anew on each call, with a search per state.
std::vector<std::shared_ptr<AnimationClip>> RuntimeAnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (auto& layer : layers)
        for (auto& s : layer.states)
            if (s.motion && std::find(out.begin(), out.end(), s.motion) == out.end()) out.push_back(s.motion);
    return out;
}

int RuntimeAnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

namespace {

// The words must match exactly, including case. Anything else is refused and does not fall back to
// Float.
AnimatorControllerParameterType ParameterType(const std::string& name, const std::string& type) {
    if (type == "float") return AnimatorControllerParameterType::Float;
    if (type == "int") return AnimatorControllerParameterType::Int;
    if (type == "bool") return AnimatorControllerParameterType::Bool;
    if (type == "trigger") return AnimatorControllerParameterType::Trigger;
    throw MotionJsonError("parameter \"" + name + "\" has the unknown type \"" + type +
                          "\" (float, int, bool or trigger)");
}

// Only translates the word. Whether the mode suits the parameter's type is checked by
// ReadTransition.
AnimatorConditionMode ConditionMode(const std::string& mode) {
    if (mode == "if") return AnimatorConditionMode::If;
    if (mode == "ifNot") return AnimatorConditionMode::IfNot;
    if (mode == "greater") return AnimatorConditionMode::Greater;
    if (mode == "less") return AnimatorConditionMode::Less;
    if (mode == "equals") return AnimatorConditionMode::Equals;
    if (mode == "notEqual") return AnimatorConditionMode::NotEqual;
    throw MotionJsonError("unknown condition mode \"" + mode + "\" (if, ifNot, greater, less, equals, notEqual)");
}

// Resolves names to indexes, so the layer's states and the controller's parameters must already be
// complete and keep their order afterwards. The destination is searched in the given layer alone,
// which keeps transitions from crossing layers. The text in from serves only the error messages.
AnimatorStateTransition ReadTransition(const Value& t, const AnimatorControllerLayer& layer,
                                       const RuntimeAnimatorController& c, const std::string& from) {
    if (!t.IsObject()) throw MotionJsonError("a transition of " + from + " is not an object");
    AnimatorStateTransition tr;
    const std::string to = String(t, "to", "", true);
    tr.destination = layer.FindState(Animator::StringToHash(to));
    if (tr.destination < 0) throw MotionJsonError("a transition of " + from + " goes to the missing state \"" + to + "\"");
    // The presence of the key switches the exit time on, so 0 is a real exit time, while null
    // counts as absent. Values above 1 are accepted.
    if (const Value* e = Find(t, "exitTime"); e && !e->IsNull()) {
        tr.hasExitTime = true;
        tr.exitTime = static_cast<float>(Number(t, "exitTime", 1));
        if (tr.exitTime < 0) throw MotionJsonError("a transition of " + from + " has a negative exit time");
    }
    tr.offset = static_cast<float>(Number(t, "offset", 0));
    if (const Value* conds = Array(t, "conditions")) {
        for (const auto& cv : conds->GetArray()) {
            if (!cv.IsObject()) throw MotionJsonError("a condition of " + from + " is not an object");
            AnimatorCondition cond;
            const std::string p = String(cv, "parameter", "", true);
            cond.parameter = c.FindParameter(Animator::StringToHash(p));
            // Must come before the type lookup below, which uses the index.
            if (cond.parameter < 0)
                throw MotionJsonError("a transition of " + from + " tests the missing parameter \"" + p + "\"");
            const auto type = c.parameters[cond.parameter].type;
            const bool flag = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            // The default mode follows the parameter's type. With the default threshold of 0, a
            // condition that only names an int "Level" means Level greater than 0.
            cond.mode = ConditionMode(String(cv, "mode", flag ? "if" : "greater"));
            const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            // Flags take only if and ifNot, numbers only the comparisons: "greater" on a bool or
            // "if" on an int is refused.
            if (flag != flagMode)
                throw MotionJsonError("a transition of " + from + " tests \"" + p + "\" with a mode of another kind");
            // The check above lets ifNot through for triggers, because they count as flags, so
            // they need this one of their own.
            if (type == AnimatorControllerParameterType::Trigger && cond.mode == AnimatorConditionMode::IfNot)
                throw MotionJsonError("a transition of " + from + " tests the trigger \"" + p + "\" with ifNot");
            cond.threshold = static_cast<float>(Number(cv, "threshold", 0));
            tr.conditions.push_back(cond);
        }
    }
    // An empty condition list holds trivially, so without an exit time such a transition would be
    // taken at once.
    if (!tr.hasExitTime && tr.conditions.empty())
        throw MotionJsonError("a transition of " + from + " has neither an exit time nor a condition");
    return tr;
}

}  // namespace

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(const std::string& assetName,
                                                                               std::string_view json,
                                                                               const ClipResolver& resolveClip,
                                                                               std::string* error,
                                                                               bool requireKnownBehaviours) {
    try {
        rapidjson::Document d;
        ParseObject(d, json);
        auto c = std::make_shared<RuntimeAnimatorController>();
        c->name = assetName;
        // The folder goes first, so that a dot in a folder name is not taken for the extension:
        // "Assets/Anim/panel.controller" becomes "panel". Only the last extension is cut, and a
        // name that starts with its only dot stays whole.
        if (auto slash = c->name.find_last_of('/'); slash != std::string::npos) c->name.erase(0, slash + 1);
        if (auto dot = c->name.rfind('.'); dot != std::string::npos && dot > 0) c->name.erase(dot);
        if (const Value* ps = Array(d, "parameters")) {
            for (const auto& pv : ps->GetArray()) {
                if (!pv.IsObject()) throw MotionJsonError("every parameter must be an object");
                AnimatorControllerParameter p;
                p.name = String(pv, "name", "", true);
                p.nameHash = Animator::StringToHash(p.name);
                // Compares hashes, so two different names that hash alike are refused as well.
                // Later lookups by hash could not tell them apart.
                if (c->FindParameter(p.nameHash) >= 0) throw MotionJsonError("parameter \"" + p.name + "\" is declared twice");
                p.type = ParameterType(p.name, String(pv, "type", "", true));
                switch (p.type) {
                    case AnimatorControllerParameterType::Float:
                        p.defaultFloat = static_cast<float>(Number(pv, "default", 0));
                        break;
                    case AnimatorControllerParameterType::Int:
                        // Clamped while still a double, because converting an out-of-range double
                        // to int is undefined. 3000000000 becomes 2147483647, and 2.9 is cut to 2.
                        p.defaultInt = static_cast<int>(std::clamp(Number(pv, "default", 0), -2147483648.0, 2147483647.0));
                        break;
                    case AnimatorControllerParameterType::Bool: p.defaultBool = Bool(pv, "default", false); break;
                    // A trigger has no starting value, so a "default" given for one is ignored.
                    case AnimatorControllerParameterType::Trigger: break;
                }
                c->parameters.push_back(std::move(p));
            }
        }
        const Value* ls = Array(d, "layers");
        if (!ls || ls->Empty()) throw MotionJsonError("\"layers\" must list at least one layer");
        // States first (transitions may point forward), then the transitions.
        for (const auto& lv : ls->GetArray()) {
            if (!lv.IsObject()) throw MotionJsonError("every layer must be an object");
            AnimatorControllerLayer layer;
            // The number is the count of layers read so far: the first unnamed layer is "Base
            // Layer", an unnamed second one "Layer 1". The name matters beyond messages, as it
            // goes into the full path hashes below.
            layer.name = String(lv, "name", c->layers.empty() ? "Base Layer" : "Layer " + std::to_string(c->layers.size()));
            const Value* ss = Array(lv, "states");
            if (!ss || ss->Empty()) throw MotionJsonError("layer \"" + layer.name + "\" has no states");
            for (const auto& sv : ss->GetArray()) {
                if (!sv.IsObject()) throw MotionJsonError("every state must be an object");
                AnimatorState s;
                s.name = String(sv, "name", "", true);
                s.nameHash = Animator::StringToHash(s.name);
                // Names need to be unique only within their layer, and the full path hash includes
                // the layer name to tell equal ones apart.
                if (layer.FindState(s.nameHash) >= 0)
                    throw MotionJsonError("layer \"" + layer.name + "\" declares state \"" + s.name + "\" twice");
                s.fullPathHash = Animator::StringToHash(layer.name + "." + s.name);
                s.tagHash = Animator::StringToHash(String(sv, "tag", ""));
                s.speed = static_cast<float>(Number(sv, "speed", 1));
                const std::string clip = String(sv, "clip", "");
                // No clip, or an empty name, leaves motion null, which is allowed. A named clip
                // must resolve, so a missing resolver is an error as soon as one state names a
                // clip.
                if (!clip.empty()) {
                    s.motion = resolveClip ? resolveClip(clip) : nullptr;
                    if (!s.motion) throw MotionJsonError("state \"" + s.name + "\" plays the missing clip " + clip);
                }
                if (const Value* bs = Array(sv, "behaviours")) {
                    for (const auto& bv : bs->GetArray()) {
                        if (!bv.IsString()) throw MotionJsonError("state \"" + s.name + "\" lists a behaviour that is no class name");
                        std::string cls(bv.GetString(), bv.GetStringLength());
                        // Looks at the classes registered at this moment, so they must be
                        // registered before the controller is loaded, unless the caller turns the
                        // check off.
                        if (requireKnownBehaviours && !StateMachineBehaviour::IsRegistered(cls))
                            throw MotionJsonError("state \"" + s.name + "\" names the unknown behaviour class " + cls);
                        s.behaviours.push_back(std::move(cls));
                    }
                }
                layer.states.push_back(std::move(s));
            }
            // Without "defaultState" the layer starts in its first state. One exists, because an
            // empty list was refused above.
            const std::string def = String(lv, "defaultState", layer.states.front().name);
            layer.defaultState = layer.FindState(Animator::StringToHash(def));
            if (layer.defaultState < 0)
                throw MotionJsonError("layer \"" + layer.name + "\" starts in the missing state \"" + def + "\"");
            c->layers.push_back(std::move(layer));
        }
        // The second pass walks the same arrays in the same order. The first pass added exactly
        // one entry per element or threw, so li and si match the entries, and "states" is known to
        // be there. The state lists no longer grow, so the references stay valid.
        size_t li = 0;
        for (const auto& lv : ls->GetArray()) {
            AnimatorControllerLayer& layer = c->layers[li++];
            size_t si = 0;
            for (const auto& sv : Array(lv, "states")->GetArray()) {
                AnimatorState& s = layer.states[si++];
                if (const Value* ts = Array(sv, "transitions"))
                    for (const auto& tv : ts->GetArray())
                        s.transitions.push_back(ReadTransition(tv, layer, *c, "state \"" + s.name + "\""));
            }
            // These belong to the layer and not to one state, but their destinations are resolved
            // in the same layer by the same rules.
            if (const Value* ts = Array(lv, "anyState"))
                for (const auto& tv : ts->GetArray())
                    layer.anyStateTransitions.push_back(ReadTransition(tv, layer, *c, "any state of \"" + layer.name + "\""));
        }
        return c;
    } catch (const std::exception& e) {
        // Standard exceptions thrown by resolveClip end here too. The message carries the full
        // asset name, not the shortened one, and a caller that passes no error string just gets
        // null.
        if (error) *error = "animator controller " + assetName + ": " + e.what();
        return nullptr;
    }
}

}  // namespace engine
