// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sensor_value_names.h"

#include <QCoreApplication>
#include <cstring>

#include "dissect/sensors/sensor_reading.h"

namespace quorrel {

namespace {

struct ValueName {
    const char* key;
    const char* name;  // the Chinese source text, translated in the "SensorValues" context
};

// Every key the decoders in dissect/sensors/ give. A °F twin has its °C value's name: the
// unit beside it tells them apart.
constexpr ValueName kNames[] = {
    {"tempc", QT_TRANSLATE_NOOP("SensorValues", "温度")},
    {"tempf", QT_TRANSLATE_NOOP("SensorValues", "温度")},
    {"tempc1", QT_TRANSLATE_NOOP("SensorValues", "温度 1")},
    {"tempf1", QT_TRANSLATE_NOOP("SensorValues", "温度 1")},
    {"tempc2", QT_TRANSLATE_NOOP("SensorValues", "温度 2")},
    {"tempf2", QT_TRANSLATE_NOOP("SensorValues", "温度 2")},
    {"tempc3", QT_TRANSLATE_NOOP("SensorValues", "温度 3")},
    {"tempf3", QT_TRANSLATE_NOOP("SensorValues", "温度 3")},
    {"tempc4", QT_TRANSLATE_NOOP("SensorValues", "温度 4")},
    {"tempf4", QT_TRANSLATE_NOOP("SensorValues", "温度 4")},
    {"tempc5", QT_TRANSLATE_NOOP("SensorValues", "温度 5")},
    {"tempf5", QT_TRANSLATE_NOOP("SensorValues", "温度 5")},
    {"tempc6", QT_TRANSLATE_NOOP("SensorValues", "温度 6")},
    {"tempf6", QT_TRANSLATE_NOOP("SensorValues", "温度 6")},
    {"tempc2_dp", QT_TRANSLATE_NOOP("SensorValues", "露点")},
    {"tempf2_dp", QT_TRANSLATE_NOOP("SensorValues", "露点")},
    {"tempc1_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 1 报警上限")},
    {"tempf1_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 1 报警上限")},
    {"tempc2_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 2 报警上限")},
    {"tempf2_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 2 报警上限")},
    {"tempc3_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 3 报警上限")},
    {"tempf3_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 3 报警上限")},
    {"tempc4_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 4 报警上限")},
    {"tempf4_alarm", QT_TRANSLATE_NOOP("SensorValues", "温度 4 报警上限")},
    {"tempc1_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 1 报警下限")},
    {"tempf1_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 1 报警下限")},
    {"tempc2_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 2 报警下限")},
    {"tempf2_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 2 报警下限")},
    {"tempc3_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 3 报警下限")},
    {"tempf3_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 3 报警下限")},
    {"tempc4_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 4 报警下限")},
    {"tempf4_alarm_low", QT_TRANSLATE_NOOP("SensorValues", "温度 4 报警下限")},
    {"tempc_max", QT_TRANSLATE_NOOP("SensorValues", "最高温度")},
    {"tempf_max", QT_TRANSLATE_NOOP("SensorValues", "最高温度")},
    {"time_max", QT_TRANSLATE_NOOP("SensorValues", "最高温度时刻")},
    {"tempc_min", QT_TRANSLATE_NOOP("SensorValues", "最低温度")},
    {"tempf_min", QT_TRANSLATE_NOOP("SensorValues", "最低温度")},
    {"time_min", QT_TRANSLATE_NOOP("SensorValues", "最低温度时刻")},
    {"hum", QT_TRANSLATE_NOOP("SensorValues", "湿度")},
    {"batt", QT_TRANSLATE_NOOP("SensorValues", "电量")},
    {"volt", QT_TRANSLATE_NOOP("SensorValues", "电压")},
    {"current", QT_TRANSLATE_NOOP("SensorValues", "电流")},
    {"power", QT_TRANSLATE_NOOP("SensorValues", "功率")},
    {"energy", QT_TRANSLATE_NOOP("SensorValues", "电能")},
    {"pres", QT_TRANSLATE_NOOP("SensorValues", "气压")},
    {"pressure", QT_TRANSLATE_NOOP("SensorValues", "压力")},
    {"lux", QT_TRANSLATE_NOOP("SensorValues", "照度")},
    {"uvi", QT_TRANSLATE_NOOP("SensorValues", "紫外线指数")},
    {"co2", QT_TRANSLATE_NOOP("SensorValues", "二氧化碳")},
    {"tvoc", QT_TRANSLATE_NOOP("SensorValues", "TVOC")},
    {"pm25", QT_TRANSLATE_NOOP("SensorValues", "PM2.5")},
    {"pm10", QT_TRANSLATE_NOOP("SensorValues", "PM10")},
    {"for", QT_TRANSLATE_NOOP("SensorValues", "甲醛")},
    {"moi", QT_TRANSLATE_NOOP("SensorValues", "土壤湿度")},
    {"fer", QT_TRANSLATE_NOOP("SensorValues", "电导率")},
    {"weight", QT_TRANSLATE_NOOP("SensorValues", "重量")},
    {"impedance", QT_TRANSLATE_NOOP("SensorValues", "阻抗")},
    {"gravity", QT_TRANSLATE_NOOP("SensorValues", "比重")},
    {"lvl_cm", QT_TRANSLATE_NOOP("SensorValues", "液位")},
    {"lvl_in", QT_TRANSLATE_NOOP("SensorValues", "液位")},
    {"level", QT_TRANSLATE_NOOP("SensorValues", "储罐液位")},
    {"status", QT_TRANSLATE_NOOP("SensorValues", "状态码")},
    {"serial", QT_TRANSLATE_NOOP("SensorValues", "序列号")},
    {"modeltype", QT_TRANSLATE_NOOP("SensorValues", "型号代码")},
    {"x_axis", QT_TRANSLATE_NOOP("SensorValues", "加速度 X")},
    {"y_axis", QT_TRANSLATE_NOOP("SensorValues", "加速度 Y")},
    {"z_axis", QT_TRANSLATE_NOOP("SensorValues", "加速度 Z")},
    {"magnet", QT_TRANSLATE_NOOP("SensorValues", "检测到磁铁")},
    {"pitch", QT_TRANSLATE_NOOP("SensorValues", "俯仰角")},
    {"roll", QT_TRANSLATE_NOOP("SensorValues", "横滚角")},
    {"shake", QT_TRANSLATE_NOOP("SensorValues", "晃动次数")},
    {"wake", QT_TRANSLATE_NOOP("SensorValues", "已唤醒")},
    {"act_bpm", QT_TRANSLATE_NOOP("SensorValues", "心率")},
    {"left_open", QT_TRANSLATE_NOOP("SensorValues", "打开过久")},
    {"avg", QT_TRANSLATE_NOOP("SensorValues", "平均用量")},
    {"sum", QT_TRANSLATE_NOOP("SensorValues", "总用量")},
    {"accx", QT_TRANSLATE_NOOP("SensorValues", "加速度 X")},
    {"accy", QT_TRANSLATE_NOOP("SensorValues", "加速度 Y")},
    {"accz", QT_TRANSLATE_NOOP("SensorValues", "加速度 Z")},
    {"open", QT_TRANSLATE_NOOP("SensorValues", "打开")},
    {"motion", QT_TRANSLATE_NOOP("SensorValues", "移动")},
    {"mov", QT_TRANSLATE_NOOP("SensorValues", "移动次数")},
    {"moving", QT_TRANSLATE_NOOP("SensorValues", "正在移动")},
    {"presence", QT_TRANSLATE_NOOP("SensorValues", "有人")},
    {"smoke", QT_TRANSLATE_NOOP("SensorValues", "烟雾")},
    {"alarm", QT_TRANSLATE_NOOP("SensorValues", "警报")},
    {"button", QT_TRANSLATE_NOOP("SensorValues", "按键")},
    {"button1", QT_TRANSLATE_NOOP("SensorValues", "按键 1")},
    {"button2", QT_TRANSLATE_NOOP("SensorValues", "按键 2")},
    {"button3", QT_TRANSLATE_NOOP("SensorValues", "按键 3")},
    {"button4", QT_TRANSLATE_NOOP("SensorValues", "按键 4")},
    {"button5", QT_TRANSLATE_NOOP("SensorValues", "按键 5")},
    {"button6", QT_TRANSLATE_NOOP("SensorValues", "按键 6")},
    {"button7", QT_TRANSLATE_NOOP("SensorValues", "按键 7")},
    {"button8", QT_TRANSLATE_NOOP("SensorValues", "按键 8")},
    {"acceleration", QT_TRANSLATE_NOOP("SensorValues", "加速度")},
    {"battery_charging", QT_TRANSLATE_NOOP("SensorValues", "正在充电")},
    {"calibrated", QT_TRANSLATE_NOOP("SensorValues", "已校准")},
    {"carbon_monoxide", QT_TRANSLATE_NOOP("SensorValues", "一氧化碳")},
    {"channel", QT_TRANSLATE_NOOP("SensorValues", "通道")},
    {"cold", QT_TRANSLATE_NOOP("SensorValues", "低温")},
    {"connectivity", QT_TRANSLATE_NOOP("SensorValues", "已连接")},
    {"counter", QT_TRANSLATE_NOOP("SensorValues", "计数")},
    {"darkness", QT_TRANSLATE_NOOP("SensorValues", "黑暗")},
    {"dimmer", QT_TRANSLATE_NOOP("SensorValues", "旋钮")},
    {"direction", QT_TRANSLATE_NOOP("SensorValues", "方向")},
    {"distance_m", QT_TRANSLATE_NOOP("SensorValues", "距离 (m)")},
    {"distance_mm", QT_TRANSLATE_NOOP("SensorValues", "距离 (mm)")},
    {"garage_door", QT_TRANSLATE_NOOP("SensorValues", "车库门")},
    {"gas", QT_TRANSLATE_NOOP("SensorValues", "燃气")},
    {"gas_detected", QT_TRANSLATE_NOOP("SensorValues", "检测到燃气")},
    {"generic_boolean", QT_TRANSLATE_NOOP("SensorValues", "开关量")},
    {"gyroscope", QT_TRANSLATE_NOOP("SensorValues", "角速度")},
    {"heat", QT_TRANSLATE_NOOP("SensorValues", "高温")},
    {"in_ct", QT_TRANSLATE_NOOP("SensorValues", "进入次数")},
    {"leak", QT_TRANSLATE_NOOP("SensorValues", "漏水")},
    {"led", QT_TRANSLATE_NOOP("SensorValues", "指示灯")},
    {"light", QT_TRANSLATE_NOOP("SensorValues", "有光")},
    {"lightlevel", QT_TRANSLATE_NOOP("SensorValues", "光照等级")},
    {"lowbatt", QT_TRANSLATE_NOOP("SensorValues", "电量低")},
    {"moisture", QT_TRANSLATE_NOOP("SensorValues", "潮湿")},
    {"occupancy", QT_TRANSLATE_NOOP("SensorValues", "有人")},
    {"out_ct", QT_TRANSLATE_NOOP("SensorValues", "离开次数")},
    {"packet", QT_TRANSLATE_NOOP("SensorValues", "报文编号")},
    {"plug", QT_TRANSLATE_NOOP("SensorValues", "已插入")},
    {"precipitation", QT_TRANSLATE_NOOP("SensorValues", "降水量")},
    {"problem", QT_TRANSLATE_NOOP("SensorValues", "故障")},
    {"push_ct", QT_TRANSLATE_NOOP("SensorValues", "按键次数")},
    {"rot", QT_TRANSLATE_NOOP("SensorValues", "旋转")},
    {"rotational_speed", QT_TRANSLATE_NOOP("SensorValues", "转速")},
    {"running", QT_TRANSLATE_NOOP("SensorValues", "运行中")},
    {"safety", QT_TRANSLATE_NOOP("SensorValues", "安全")},
    {"sound", QT_TRANSLATE_NOOP("SensorValues", "声音")},
    {"speed", QT_TRANSLATE_NOOP("SensorValues", "速度")},
    {"steps", QT_TRANSLATE_NOOP("SensorValues", "步数")},
    {"tamper", QT_TRANSLATE_NOOP("SensorValues", "防拆")},
    {"tilt", QT_TRANSLATE_NOOP("SensorValues", "倾角")},
    {"timestamp", QT_TRANSLATE_NOOP("SensorValues", "时间戳")},
    {"unlocked", QT_TRANSLATE_NOOP("SensorValues", "已解锁")},
    {"vibration", QT_TRANSLATE_NOOP("SensorValues", "振动")},
    {"volume", QT_TRANSLATE_NOOP("SensorValues", "体积")},
    {"volume_flow_rate", QT_TRANSLATE_NOOP("SensorValues", "流量")},
    {"volume_storage", QT_TRANSLATE_NOOP("SensorValues", "存储体积")},
    {"water", QT_TRANSLATE_NOOP("SensorValues", "用水量")},
    {"on", QT_TRANSLATE_NOOP("SensorValues", "开关")},
    {"position", QT_TRANSLATE_NOOP("SensorValues", "位置")},
    {"extprobe", QT_TRANSLATE_NOOP("SensorValues", "外接探头")},
    {"state", QT_TRANSLATE_NOOP("SensorValues", "状态")},
    {"mode", QT_TRANSLATE_NOOP("SensorValues", "模式")},
    {"sector", QT_TRANSLATE_NOOP("SensorValues", "区域")},
    {"duration", QT_TRANSLATE_NOOP("SensorValues", "时长")},
    {"quality", QT_TRANSLATE_NOOP("SensorValues", "读数质量")},
    {"sync", QT_TRANSLATE_NOOP("SensorValues", "同步")},
    {"count", QT_TRANSLATE_NOOP("SensorValues", "计数")},
    {"seq", QT_TRANSLATE_NOOP("SensorValues", "序号")},
    {"time", QT_TRANSLATE_NOOP("SensorValues", "运行时间")},
    {"tx", QT_TRANSLATE_NOOP("SensorValues", "发射功率")},
    {"txpower", QT_TRANSLATE_NOOP("SensorValues", "发射功率")},
    {"major", QT_TRANSLATE_NOOP("SensorValues", "Major")},
    {"minor", QT_TRANSLATE_NOOP("SensorValues", "Minor")},
};

}  // namespace

QString SensorValueName(const char* key) {
    for (const ValueName& entry : kNames) {
        if (std::strcmp(entry.key, key) == 0)
            return QCoreApplication::translate("SensorValues", entry.name);
    }
    return QString::fromLatin1(key);
}

QString SensorValueLabel(const SensorValue& value) {
    QString label = SensorValueName(value.key);
    if (*value.unit)
        label += QStringLiteral(" (") + QString::fromUtf8(value.unit) + QLatin1Char(')');
    return label;
}

bool IsBeaconIdentity(const char* key) {
    for (const char* identity : {"major", "minor", "txpower"}) {
        if (std::strcmp(identity, key) == 0)
            return true;
    }
    return false;
}

}  // namespace quorrel
