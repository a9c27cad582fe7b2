<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ExportMessages</name>
    <message>
        <source>启动 Excel 出错, 可能是没有安装Excel.</source>
        <translation>Excel could not be started; it may not be installed.</translation>
    </message>
</context>
<context>
    <name>GatewayEntries</name>
    <message>
        <source>网关 %1</source>
        <translation>Gateway %1</translation>
    </message>
    <message>
        <source>网关 %1 (离线)</source>
        <translation>Gateway %1 (offline)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>秒（自图中第一个报文起）</source>
        <translation>seconds from the first report charted</translation>
    </message>
    <message>
        <source>RSSI (dBm)</source>
        <translation>RSSI (dBm)</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>highest</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>lowest</translation>
    </message>
    <message>
        <source>报文</source>
        <translation>reports</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>mean</translation>
    </message>
</context>
<context>
    <name>SensorValues</name>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>已加密</source>
        <translation>encrypted</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>temperature</translation>
    </message>
    <message>
        <source>温度 1</source>
        <translation>temperature 1</translation>
    </message>
    <message>
        <source>温度 2</source>
        <translation>temperature 2</translation>
    </message>
    <message>
        <source>温度 3</source>
        <translation>temperature 3</translation>
    </message>
    <message>
        <source>温度 4</source>
        <translation>temperature 4</translation>
    </message>
    <message>
        <source>温度 5</source>
        <translation>temperature 5</translation>
    </message>
    <message>
        <source>温度 6</source>
        <translation>temperature 6</translation>
    </message>
    <message>
        <source>露点</source>
        <translation>dew point</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>humidity</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>battery</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>voltage</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>current</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>power</translation>
    </message>
    <message>
        <source>电能</source>
        <translation>energy</translation>
    </message>
    <message>
        <source>气压</source>
        <translation>air pressure</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>pressure</translation>
    </message>
    <message>
        <source>照度</source>
        <translation>illuminance</translation>
    </message>
    <message>
        <source>紫外线指数</source>
        <translation>UV index</translation>
    </message>
    <message>
        <source>二氧化碳</source>
        <translation>CO2</translation>
    </message>
    <message>
        <source>TVOC</source>
        <translation>TVOC</translation>
    </message>
    <message>
        <source>PM2.5</source>
        <translation>PM2.5</translation>
    </message>
    <message>
        <source>PM10</source>
        <translation>PM10</translation>
    </message>
    <message>
        <source>甲醛</source>
        <translation>formaldehyde</translation>
    </message>
    <message>
        <source>土壤湿度</source>
        <translation>soil moisture</translation>
    </message>
    <message>
        <source>电导率</source>
        <translation>conductivity</translation>
    </message>
    <message>
        <source>重量</source>
        <translation>weight</translation>
    </message>
    <message>
        <source>阻抗</source>
        <translation>impedance</translation>
    </message>
    <message>
        <source>比重</source>
        <translation>specific gravity</translation>
    </message>
    <message>
        <source>液位</source>
        <translation>level</translation>
    </message>
    <message>
        <source>平均用量</source>
        <translation>average use</translation>
    </message>
    <message>
        <source>总用量</source>
        <translation>total use</translation>
    </message>
    <message>
        <source>加速度 X</source>
        <translation>acceleration X</translation>
    </message>
    <message>
        <source>加速度 Y</source>
        <translation>acceleration Y</translation>
    </message>
    <message>
        <source>加速度 Z</source>
        <translation>acceleration Z</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>open</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>motion</translation>
    </message>
    <message>
        <source>移动次数</source>
        <translation>movements</translation>
    </message>
    <message>
        <source>正在移动</source>
        <translation>moving</translation>
    </message>
    <message>
        <source>有人</source>
        <translation>presence</translation>
    </message>
    <message>
        <source>烟雾</source>
        <translation>smoke</translation>
    </message>
    <message>
        <source>警报</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>button</translation>
    </message>
    <message>
        <source>开关</source>
        <translation>switched on</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>position</translation>
    </message>
    <message>
        <source>外接探头</source>
        <translation>external probe</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>state</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>mode</translation>
    </message>
    <message>
        <source>区域</source>
        <translation>sector</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>duration</translation>
    </message>
    <message>
        <source>读数质量</source>
        <translation>reading quality</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>sync</translation>
    </message>
    <message>
        <source>计数</source>
        <translation>count</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>sequence number</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>uptime</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>transmit power</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>major</translation>
    </message>
    <message>
        <source>Minor</source>
        <translation>minor</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>请选择要导出的视图</source>
        <translation>Choose the view to export</translation>
    </message>
    <message>
        <source>导出EXCEL</source>
        <translation>Export Excel</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>采集数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>清0</source>
        <translation>Reset to 0</translation>
    </message>
    <message>
        <source>停止接收</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>显示报文</source>
        <translation>Show raw</translation>
    </message>
    <message>
        <source>设备未连接</source>
        <translation>No device connected</translation>
    </message>
    <message>
        <source>统计视图</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>记录视图</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>接收过滤</source>
        <translation>Receive filter</translation>
    </message>
    <message>
        <source>过滤</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>RSSI大于</source>
        <translation>RSSI over</translation>
    </message>
    <message>
        <source>MAC包含</source>
        <translation>MAC has</translation>
    </message>
    <message>
        <source>MAC不包含</source>
        <translation>MAC lacks</translation>
    </message>
    <message>
        <source>名称包含</source>
        <translation>Name has</translation>
    </message>
    <message>
        <source>接收次数大于</source>
        <translation>Count over</translation>
    </message>
    <message>
        <source>貿空不过滤</source>
        <translation>Empty: no filter</translation>
    </message>
    <message>
        <source>iBeacon</source>
        <translation>iBeacon</translation>
    </message>
    <message>
        <source>过滤总开关</source>
        <translation>Filter on</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>记录视图已达上限 %1 行：最早的行将被移除，行号继续计数（设置 [keeping] recordRows）</source>
        <translation>The record view holds its limit of %1 rows: the oldest rows now leave as new ones come, and the row numbers go on counting (setting [keeping] recordRows)</translation>
    </message>
</context>
<context>
    <name>ViewColumns</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>RSSI</source>
        <translation>RSSI</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>首次</source>
        <translation>First</translation>
    </message>
    <message>
        <source>最近一次</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remark</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>品牌</source>
        <translation>Brand</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>读数</source>
        <translation>Readings</translation>
    </message>
    <message>
        <source>电量</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>最后读数</source>
        <translation>Last reading</translation>
    </message>
    <message>
        <source>房间</source>
        <translation>Room</translation>
    </message>
</context>
<context>
    <name>WindowKeeping</name>
    <message>
        <source>设置 [keeping] %1 的值“%2”无效，应为 %3 到 %4 的整数；使用 %5</source>
        <translation>The setting [keeping] %1 has the value “%2”, which is not a whole number from %3 to %4; using %5</translation>
    </message>
</context>
<context>
    <name>quorrel::AdvertiserDetailWindow</name>
    <message>
        <source>地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>厂商：</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>信标：</source>
        <translation>Beacon:</translation>
    </message>
    <message>
        <source>接收次数：</source>
        <translation>Reports:</translation>
    </message>
    <message>
        <source>接收速率：</source>
        <translation>Report rate:</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>窗口打开后 %1 次，本次会话共 %2 次</source>
        <translation>%1 since the window opened, %2 in the session</translation>
    </message>
    <message>
        <source>%1 次/秒</source>
        <translation>%1 / s</translation>
    </message>
    <message>
        <source>格式错误：%1</source>
        <translation>malformed: %1</translation>
    </message>
    <message>
        <source>长度 %1</source>
        <translation>length %1</translation>
    </message>
    <message>
        <source>在 RSSI 图表旁绘制的传感器数值</source>
        <translation>The sensor value charted beside the RSSI</translation>
    </message>
    <message>
        <source>传感器：</source>
        <translation>Sensor:</translation>
    </message>
    <message>
        <source>图表数值：</source>
        <translation>Chart value:</translation>
    </message>
    <message>
        <source>（已加密，密钥不符）</source>
        <translation>(encrypted, the key does not match)</translation>
    </message>
    <message>
        <source>（已加密，没有密钥）</source>
        <translation>(encrypted, no key)</translation>
    </message>
    <message>
        <source>不可能的读数：%1</source>
        <translation>Impossible reading: %1</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateways</translation>
    </message>
    <message>
        <source>仅 RSSI</source>
        <translation>RSSI only</translation>
    </message>
</context>
<context>
    <name>quorrel::CaptureControls</name>
    <message>
        <source>捕获</source>
        <translation>Captures</translation>
    </message>
    <message>
        <source>打开捕获文件...</source>
        <translation>Open capture...</translation>
    </message>
    <message>
        <source>按录制时的速度打开捕获文件...</source>
        <translation>Open capture at recorded pace...</translation>
    </message>
    <message>
        <source>本次会话的捕获另存为...</source>
        <translation>Save session capture as...</translation>
    </message>
    <message>
        <source>停止回放</source>
        <translation>Stop replay</translation>
    </message>
    <message>
        <source>打开捕获文件</source>
        <translation>Open capture</translation>
    </message>
    <message>
        <source>捕获文件 (*.pcapng *.pcap *.cap *.btsnoop *.log *.txt);;所有文件 (*)</source>
        <translation>Captures (*.pcapng *.pcap *.cap *.btsnoop *.log *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>保存本次会话的捕获</source>
        <translation>Save session capture</translation>
    </message>
    <message>
        <source>pcapng 捕获文件 (*.pcapng)</source>
        <translation>pcapng (*.pcapng)</translation>
    </message>
</context>
<context>
    <name>quorrel::GatewayHearingsView</name>
    <message>
        <source>窗口打开后的秒数</source>
        <translation>seconds since the window opened</translation>
    </message>
    <message>
        <source>网关</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>最新 RSSI</source>
        <translation>Latest RSSI</translation>
    </message>
    <message>
        <source>平均 RSSI</source>
        <translation>Mean RSSI</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>最近一次</source>
        <translation>Last heard</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>房间：无</source>
        <translation>Room: none</translation>
    </message>
    <message>
        <source>房间：%1，自 %2 起</source>
        <translation>Room: %1, since %2</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
</context>
<context>
    <name>quorrel::RoomsPage</name>
    <message>
        <source>房间</source>
        <translation>Rooms</translation>
    </message>
</context>
<context>
    <name>quorrel::SearchField</name>
    <message>
        <source>搜索 MAC、名称、备注 (Ctrl+F)</source>
        <translation>Search MAC, name, remark (Ctrl+F)</translation>
    </message>
    <message>
        <source>只显示 MAC、名称或备注包含此文字的行（不区分大小写）；Esc 清除</source>
        <translation>Shows only the rows whose MAC, name or remark contains this text, ignoring case; Esc clears it</translation>
    </message>
</context>
<context>
    <name>quorrel::SensorPage</name>
    <message>
        <source>传感器</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>传感器密钥文件无法使用：%1</source>
        <translation>The sensor keys file cannot be used: %1</translation>
    </message>
    <message>
        <source>%1 的传感器密钥不符，其加密读数未显示</source>
        <translation>The sensor key of %1 does not match; its encrypted readings are not shown</translation>
    </message>
</context>
</TS>
