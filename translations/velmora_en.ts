<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>velmora</name>
    <message>
        <source>系统没有执行“%1”：%2。请保存工作后手动操作。</source>
        <extracomment>%1: restart or shut down, %2: the system&apos;s reason</extracomment>
        <translation>The system did not carry out “%1”: %2. Please save your work and do it yourself.</translation>
    </message>
    <message>
        <source>没有说明原因</source>
        <translation>no reason given</translation>
    </message>
    <message>
        <source>Velmora已经在运行！</source>
        <translation>Velmora is already running!</translation>
    </message>
    <message>
        <source>数据文件夹中的锁文件无法写入（文件夹只读或磁盘已满），无法确认Velmora是否已在运行。请检查数据文件夹的权限和磁盘剩余空间后再启动。</source>
        <translation>The lock file in the data folder cannot be written (the folder is read-only or the disk is full), so Velmora cannot tell whether it is already running. Check the data folder’s permissions and the free disk space, then start it again.</translation>
    </message>
    <message>
        <source>软件数据库已受到破坏，请重新安装本软件！</source>
        <translation>The program’s database is damaged. Please reinstall the program!</translation>
    </message>
    <message>
        <source>任务数据库文件无法打开（密码不符、文件已损坏或无权读取）。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database cannot be opened (wrong password, damaged file, or no permission to read it). To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库文件由更新版本的Velmora写入，本版本无法使用。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database was written by a newer version of Velmora and cannot be used by this one. To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库文件无法写入（文件或Pro_mdbs文件夹只读、磁盘已满或文件被锁定）。请检查该文件夹的权限和磁盘剩余空间后再启动Velmora。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database cannot be written (the file or the Pro_mdbs folder is read-only, the disk is full, or the file is locked). Check the folder’s permissions and the free disk space, then start Velmora again. To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库暂时无法写入（磁盘已满、文件只读或被其他程序锁定）。到期的任务本次运行中仍只提醒一次，但新的执行时间没有保存。请检查磁盘剩余空间和Pro_mdbs文件夹的权限。</source>
        <translation>The task database cannot be written at the moment (the disk is full, the file is read-only, or another program has locked it). Due tasks still ring only once in this run, but their next times were not saved. Check the free disk space and the permissions of the Pro_mdbs folder.</translation>
    </message>
    <message>
        <source>签收结果没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。该任务本次运行中不会再提醒；请检查磁盘剩余空间和Pro_mdbs文件夹的权限。</source>
        <translation>The dismissal was not saved to the task database (the disk is full, the file is read-only, or another program has locked it). The task will not ring again in this run; check the free disk space and the permissions of the Pro_mdbs folder.</translation>
    </message>
    <message>
        <source>稍后提醒没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。本次运行中仍会按时再次提醒，但退出程序后不会保留。</source>
        <translation>The snooze was not saved to the task database (the disk is full, the file is read-only, or another program has locked it). The reminder still rings again on time in this run, but the snooze is lost when the program exits.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏，部分任务可能无法读取或按时提醒。请退出Velmora后重新启动，程序会提示用最近一次的备份恢复。</source>
        <translation>The task database is damaged: some tasks may not be readable or may not ring on time. Exit Velmora and start it again; it will offer to restore the latest backup.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏，而且没有可用的备份。为保护您的任务，程序没有改动该文件，现在退出。请保留Pro_mdbs文件夹中的TavorinMDB.mdb以备修复；把它移走后，Velmora会以空的任务列表启动。</source>
        <translation>The task database is damaged and there is no usable backup. To protect your tasks the program has left the file as it is and will now exit. Keep TavorinMDB.mdb in the Pro_mdbs folder for repair; once it is moved away, Velmora starts with an empty task list.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏。要用 %1 的备份恢复吗？该日之后所做的修改将会丢失；损坏的文件会改名保留在Pro_mdbs文件夹中。选择“否”将退出程序，不改动该文件。</source>
        <translation>The task database is damaged. Restore the backup of %1? Changes made after that day will be lost; the damaged file is kept under a new name in the Pro_mdbs folder. Choose “No” to exit without touching the file.</translation>
    </message>
    <message>
        <source>已用 %1 的备份恢复任务数据库。损坏的文件已保留为 %2。</source>
        <translation>The task database was restored from the backup of %1. The damaged file was kept as %2.</translation>
    </message>
    <message>
        <source>备份无法恢复（文件夹只读或磁盘已满）。为保护您的任务，程序没有改动损坏的文件，现在退出。</source>
        <translation>The backup could not be restored (the folder is read-only or the disk is full). To protect your tasks the program has left the damaged file as it is and will now exit.</translation>
    </message>
    <message>
        <source>程序退出后将不能为您进行任务安排，您真的要退出程序吗？</source>
        <translation>Once the program exits, it can no longer carry out your tasks. Do you really want to exit?</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1 秒后执行</source>
        <translation>runs after %1 s</translation>
    </message>
    <message>
        <source>每 %1 %2</source>
        <extracomment>Repetition within the day, as in 每 30 分钟</extracomment>
        <translation>every %1 %2</translation>
    </message>
    <message>
        <source>%1 (安排时间:%2)</source>
        <translation>%1 (added %2)</translation>
    </message>
    <message>
        <source>软件启动时</source>
        <translation>At start-up</translation>
    </message>
    <message>
        <source>%1分</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1(安排时间:%2)</source>
        <translation>%1 (added %2)</translation>
    </message>
    <message>
        <source>重复任务:</source>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>倒 计 时:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <source>任务备注:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>文件路径:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>工作安排：</source>
        <translation>Work: </translation>
    </message>
    <message>
        <source>学习安排：</source>
        <translation>Study: </translation>
    </message>
    <message>
        <source>生活安排：</source>
        <translation>Life: </translation>
    </message>
    <message>
        <source>情感安排：</source>
        <translation>Personal: </translation>
    </message>
    <message>
        <source>娱乐安排：</source>
        <translation>Leisure: </translation>
    </message>
    <message>
        <source>其他安排：</source>
        <translation>Other: </translation>
    </message>
    <message>
        <source>临时安排：</source>
        <translation>Temporary: </translation>
    </message>
    <message>
        <source>从%1起</source>
        <translation>From %1</translation>
    </message>
    <message>
        <source>%1-%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1,每天</source>
        <translation>%1, daily</translation>
    </message>
    <message>
        <source>%1,每隔%2天</source>
        <translation>%1, every %2 days</translation>
    </message>
    <message>
        <source>%1,每周的星期%2</source>
        <translation>%1, weekly on %2</translation>
    </message>
    <message>
        <source>%1,每隔%2周的星期%3</source>
        <translation>%1, every %2 weeks on %3</translation>
    </message>
    <message>
        <source>%1,每月%2号</source>
        <translation>%1, monthly on day %2</translation>
    </message>
    <message>
        <source>%1,每年%2月%3号</source>
        <translation>%1, yearly on month %2, day %3</translation>
    </message>
    <message>
        <source>一</source>
        <extracomment>Weekdays in a schedule, as in 每周的星期一,三</extracomment>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>%1%2。%3%4%5</source>
        <translation>%1%2. %3 %4 %5</translation>
    </message>
    <message>
        <source>%1%2。%3%4</source>
        <translation>%1%2. %3 %4</translation>
    </message>
    <message>
        <source>启用任务(&amp;O)</source>
        <translation>E&amp;nable task</translation>
    </message>
    <message>
        <source>停止任务(&amp;C)</source>
        <translation>Sto&amp;p task</translation>
    </message>
    <message>
        <source>任务名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>任务类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>执行方式:</source>
        <translation>Runs:</translation>
    </message>
    <message>
        <source>任务时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>结束日期:</source>
        <translation>Ends:</translation>
    </message>
    <message>
        <source>启用任务</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>停止任务</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>修改任务</source>
        <translation>Edit task</translation>
    </message>
    <message>
        <source>删除任务</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>确实要删除该任务吗？单击“是”将立即删除，否则请单击“否”！</source>
        <translation>Do you really want to delete this task? Click “Yes” to delete it now, otherwise click “No”.</translation>
    </message>
    <message>
        <source>重要提示</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>确实要删除该临时任务吗？单击“是”将立即删除，否则请单击“否”！</source>
        <translation>Do you really want to delete this temporary task? Click “Yes” to delete it now, otherwise click “No”.</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>任务删除失败，任务仍然保留，请稍后再试!</source>
        <translation>The task could not be deleted and is still there. Please try again later.</translation>
    </message>
    <message>
        <source>任务状态修改失败，任务没有改变，请稍后再试!</source>
        <translation>The task could not be switched on or off and is unchanged. Please try again later.</translation>
    </message>
    <message>
        <source>图序</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>任务名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>任务类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>执行方式</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>任务添加失败，任务没有保存，请稍后再试!</source>
        <translation>The task could not be added and was not saved. Please try again later.</translation>
    </message>
    <message>
        <source>任务修改失败，任务没有保存，请稍后再试!</source>
        <translation>The task could not be changed and was not saved. Please try again later.</translation>
    </message>
    <message>
        <source>您设定的任务执行时间相对于系统时间已经过期，请重新设定!</source>
        <translation>The time you set has already passed. Please set it again.</translation>
    </message>
    <message>
        <source>任务添加成功!</source>
        <translation>The task was added.</translation>
    </message>
    <message>
        <source>任务修改成功!</source>
        <translation>The task was changed.</translation>
    </message>
    <message>
        <source>输入您的任务名称。</source>
        <translation>Enter a name for the task.</translation>
    </message>
    <message>
        <source>请选择图标分类。</source>
        <translation>Choose a category.</translation>
    </message>
    <message>
        <source>请选择一个任务执行方式。</source>
        <translation>Choose when the task runs.</translation>
    </message>
    <message>
        <source>在&quot;倒数__秒后执行任务&quot;中的数字必须为30-60。</source>
        <translation>The number in &quot;In __ seconds, run the task&quot; must be 30-60.</translation>
    </message>
    <message>
        <source>在&quot;每隔__天&quot;中的数字必须为1-365。</source>
        <translation>The number in &quot;Each __ day(s)&quot; must be 1-365.</translation>
    </message>
    <message>
        <source>在&quot;每隔__周&quot;中的数字必须为1-52。</source>
        <translation>The number in &quot;Each __ weeks&quot; must be 1-52.</translation>
    </message>
    <message>
        <source>每周执行具体分配无效，请确定您至少选择了一天。</source>
        <translation>A weekly task needs at least one day of the week.</translation>
    </message>
    <message>
        <source>在&quot;每月__日&quot;中的数字必须为1-31。</source>
        <translation>The number in &quot;Day __ of each month&quot; must be 1-31.</translation>
    </message>
    <message>
        <source>在&quot;每年__月&quot;中的数字必须为1-12。</source>
        <translation>The month in &quot;On __ / __&quot; must be 1-12.</translation>
    </message>
    <message>
        <source>在&quot;每年%1月__日&quot;中的数字必须为1-31。</source>
        <translation>The day in &quot;On %1 / __&quot; must be 1-31.</translation>
    </message>
    <message>
        <source>结束日期至少要比开始日期晚 1 天。</source>
        <translation>The end date must be at least 1 day after the start date.</translation>
    </message>
    <message>
        <source>结束日期必须要大于或等于今天日期。</source>
        <translation>The end date cannot be before today.</translation>
    </message>
    <message>
        <source>在重复任务 &quot;每隔__%1&quot;中的数字必须大于0。</source>
        <translation>The number in the repetition &quot;each __ %1&quot; must be greater than 0.</translation>
    </message>
    <message>
        <source>运行文件不存在,请选择正确的文件路径!</source>
        <translation>The file to run does not exist. Please choose the right file.</translation>
    </message>
    <message>
        <source>重 置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请添加需要Velmora为您安排的任务，</source>
        <translation>Add a new task here,</translation>
    </message>
    <message>
        <source>请在此修改您已经安排的任务，</source>
        <translation>Edit the task here,</translation>
    </message>
    <message>
        <source>每隔         天</source>
        <translation>Each         day(s)</translation>
    </message>
    <message>
        <source>每隔         周      星期</source>
        <translation>Each         weeks   on</translation>
    </message>
    <message>
        <source>每月         日</source>
        <translation>Day          of each month</translation>
    </message>
    <message>
        <source>每年         月           日</source>
        <translation>On           /            (month/day)</translation>
    </message>
    <message>
        <source>临时提醒任务 </source>
        <translation>Reminder </translation>
    </message>
    <message>
        <source>临时任务仅在本次程序运行期间有效，程序退出后任务不会被保存</source>
        <translation>Temporary reminders last only until the program exits.</translation>
    </message>
    <message>
        <source>请在此修改您已安排的临时提醒任务</source>
        <translation>Edit the temporary reminder here.</translation>
    </message>
    <message>
        <source>%1 文件不存在!</source>
        <translation>%1 does not exist!</translation>
    </message>
    <message>
        <source>音频文件 (*.wav *.mp3 *.mid *.wma *.wmv)</source>
        <translation>Sound files (*.wav *.mp3 *.mid *.wma *.wmv)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>播放提醒铃音</source>
        <translation>Play the sound</translation>
    </message>
    <message>
        <source>停止铃音播放</source>
        <translation>Stop the sound</translation>
    </message>
    <message>
        <source>yyyy年MM月dd日</source>
        <extracomment>The date format of the windows (QDate::toString), as in 2024年03月05日</extracomment>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>%1，倒计时：%2 秒</source>
        <translation>%1 in %2 s</translation>
    </message>
    <message>
        <source>任务提醒</source>
        <translation>Task reminder</translation>
    </message>
    <message>
        <source>(暂未签收)</source>
        <translation>(Missed) </translation>
    </message>
    <message>
        <source>签收关闭</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>放弃执行</source>
        <translation>Don’t run</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>Snooze</translation>
    </message>
    <message>
        <source>5分钟后提醒</source>
        <translation>In 5 minutes</translation>
    </message>
    <message>
        <source>10分钟后提醒</source>
        <translation>In 10 minutes</translation>
    </message>
    <message>
        <source>20分钟后提醒</source>
        <translation>In 20 minutes</translation>
    </message>
    <message>
        <source>30分钟后提醒</source>
        <translation>In 30 minutes</translation>
    </message>
    <message>
        <source>1小时后提醒</source>
        <translation>In 1 hour</translation>
    </message>
    <message>
        <source>2小时后提醒</source>
        <translation>In 2 hours</translation>
    </message>
    <message>
        <source>3小时后提醒</source>
        <translation>In 3 hours</translation>
    </message>
    <message>
        <source>5小时后提醒</source>
        <translation>In 5 hours</translation>
    </message>
    <message>
        <source>未启用</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>已安排</source>
        <translation>Planned</translation>
    </message>
    <message>
        <source>执行中</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>待执行</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>已执行</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取消智能运行功能后，您以后需要每天手动运行软件，Velmora才能为您进行任务安排，确定吗？</source>
        <translation>If Velmora no longer starts by itself, you will have to start it every day before it can carry out your tasks. Switch this off?</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Velmora %1 - 今天%2 %3 %4</source>
        <extracomment>The main window&apos;s caption: version, weekday, date, time</extracomment>
        <translation>Velmora %1 - %2 %3 %4</translation>
    </message>
    <message>
        <source>Velmora:%1 %2</source>
        <extracomment>The tray icon&apos;s tip: date, weekday</extracomment>
        <translation>Velmora: %1 %2</translation>
    </message>
    <message>
        <source>添加任务</source>
        <translation>Add task</translation>
    </message>
    <message>
        <source>Velmora已经推出了更新版本 %1，现在需要下载更新吗？</source>
        <translation>Velmora %1 is out. Download the update now?</translation>
    </message>
    <message>
        <source>Velmora - 检查更新</source>
        <translation>Velmora - Check for updates</translation>
    </message>
    <message>
        <source>没有检查到可更新的版本！</source>
        <translation>No newer version was found.</translation>
    </message>
    <message>
        <source>定时提醒</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>运行文件</source>
        <translation>Run file</translation>
    </message>
    <message>
        <source>重启计算机</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>关闭计算机</source>
        <translation>Shutdown</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>临时提醒</source>
        <translation>Temporary</translation>
    </message>
    <message>
        <source>签收</source>
        <translation>Dismiss</translation>
    </message>
</context>
<context>
    <name>velmora::FormAdd</name>
    <message>
        <source>确定修改</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加修改</source>
        <translation>Add or edit</translation>
    </message>
    <message>
        <source>或者点这里添加新的任务</source>
        <translation>or click here to add a new one</translation>
    </message>
    <message>
        <source>如果您只需要一个临时提醒，请点这里添加</source>
        <translation>Need just a quick reminder? Click here</translation>
    </message>
    <message>
        <source>任务名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>选择图标分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>工作</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>学习</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>生活</source>
        <translation>Life</translation>
    </message>
    <message>
        <source>情感</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>娱乐</source>
        <translation>Leisure</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>任务类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>错过提醒</source>
        <translation>If missed</translation>
    </message>
    <message>
        <source>设置该任务当电脑关机错过提醒时是否再次提醒</source>
        <translation>Whether the task still rings when the computer was off at its time</translation>
    </message>
    <message>
        <source>启用任务</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>设置该任务启用或者停止</source>
        <translation>Whether the task is switched on</translation>
    </message>
    <message>
        <source>执行方式：</source>
        <translation>Runs:</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>每周</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>每月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>每年</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>一次性</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>软件启动时</source>
        <translation>At start-up</translation>
    </message>
    <message>
        <source>执行时间：                 开始日期</source>
        <extracomment>The spaces are room for the time box: keep the second word where 开始日期 begins.</extracomment>
        <translation>Time:                      Starts</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>Ends</translation>
    </message>
    <message>
        <source>具体分配：</source>
        <translation>Details:</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>重复执行</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>每隔</source>
        <translation>each</translation>
    </message>
    <message>
        <source>停止重复</source>
        <translation>Stop at</translation>
    </message>
    <message>
        <source>重复直到时间</source>
        <translation>Repeat until this time</translation>
    </message>
    <message>
        <source>说明...</source>
        <translation>Note...</translation>
    </message>
    <message>
        <source>倒数         秒后执行任务</source>
        <extracomment>The spaces are room for the seconds box.</extracomment>
        <translation>In           seconds, run the task</translation>
    </message>
    <message>
        <source>提醒铃音：</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>任务备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>文件路径：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>浏览(&amp;O)...</source>
        <translation>Br&amp;owse...</translation>
    </message>
    <message>
        <source>运行测试</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>确定添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>一次性执行方式还可安排在当天内重复执行</source>
        <translation>A task that runs once can still repeat within its day.</translation>
    </message>
    <message>
        <source>该任务执行方式没有具体分配</source>
        <translation>This way of running has no details.</translation>
    </message>
</context>
<context>
    <name>velmora::FormAddt</name>
    <message>
        <source>添加临时提醒任务</source>
        <translation>Add a temporary reminder</translation>
    </message>
    <message>
        <source>任务名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>图标分类：</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>执行时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>执行日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>提醒铃音：</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>任务备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>确定添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>确定修改</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>输入您的任务名称。</source>
        <translation>Enter a name for the task.</translation>
    </message>
    <message>
        <source>您设定的任务执行时间相对于系统时间已经过期，请重新设定!</source>
        <translation>The time you set has already passed. Please set it again.</translation>
    </message>
</context>
<context>
    <name>velmora::FormList</name>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>下面是任务列表，双击任务可以查看具体信息详情</source>
        <translation>Your tasks. Double-click a task to see its details.</translation>
    </message>
</context>
<context>
    <name>velmora::FormRing</name>
    <message>
        <source>任务名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>任务类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>执行时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>任务备注:</source>
        <translation>Note:</translation>
    </message>
</context>
<context>
    <name>velmora::FormShow</name>
    <message>
        <source>任务信息</source>
        <translation>Task details</translation>
    </message>
</context>
<context>
    <name>velmora::SkinCloseButton</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>velmora::TaskCommands</name>
    <message>
        <source>任务菜单</source>
        <translation>Task menu</translation>
    </message>
    <message>
        <source>任务详情(&amp;I)</source>
        <translation>Task &amp;info</translation>
    </message>
    <message>
        <source>添加任务(&amp;A)</source>
        <translation>&amp;Add task</translation>
    </message>
    <message>
        <source>修改任务(&amp;E)</source>
        <translation>&amp;Edit task</translation>
    </message>
    <message>
        <source>删除任务(&amp;D)</source>
        <translation>&amp;Delete task</translation>
    </message>
    <message>
        <source>临时提醒(&amp;B)</source>
        <translation>Temporary &amp;reminder</translation>
    </message>
</context>
<context>
    <name>velmora::TimeMain</name>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>打开任务列表</source>
        <translation>Open the task list</translation>
    </message>
    <message>
        <source>添加新的时间安排</source>
        <translation>Add a new task</translation>
    </message>
    <message>
        <source>软件相关设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Velmora:合理帮您安排各种事务!</source>
        <translation>Velmora: your tasks, well arranged!</translation>
    </message>
</context>
<context>
    <name>velmora::VelmoraApp</name>
    <message>
        <source>显示/隐藏主窗口(&amp;N)</source>
        <translation>Show/hide the &amp;main window</translation>
    </message>
    <message>
        <source>关于Velmora(&amp;T)...</source>
        <translation>A&amp;bout Velmora...</translation>
    </message>
    <message>
        <source>智能运行(&amp;K)</source>
        <translation>&amp;Start with the desktop</translation>
    </message>
    <message>
        <source>任务列表(&amp;L)</source>
        <translation>Task &amp;list</translation>
    </message>
    <message>
        <source>添加任务(&amp;A)</source>
        <translation>&amp;Add task</translation>
    </message>
    <message>
        <source>临时提醒(&amp;B)</source>
        <translation>Temporary &amp;reminder</translation>
    </message>
    <message>
        <source>检查更新(&amp;U)</source>
        <translation>Check for &amp;updates</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
</context>
</TS>
